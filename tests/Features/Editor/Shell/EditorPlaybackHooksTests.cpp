#include "Features/Editor/Playback/PlayheadClock.h"
#include "Features/Editor/PreviewCanvasHotkeys.h"
#include "Features/Editor/Shell/EditorPlaybackHooks.h"

#include <QApplication>
#include <QCursor>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>

namespace velotrine {
namespace {

TEST(EditorPlaybackHooks, thePointerCountsOverTheShownActiveCanvasOnly)
{
    PlayheadClock clock;
    DefaultEditorPlaybackHooks hooks(clock);
    auto window = std::make_unique<QWidget>();
    window->setGeometry(100, 100, 400, 300);
    auto* canvas = new QWidget(window.get());
    canvas->setGeometry(50, 40, 200, 100);
    PreviewCanvasHotkeys::setActive(canvas);
    QCursor::setPos(window->mapToGlobal(QPoint(150, 90)));
    EXPECT_FALSE(hooks.isPointerOverCanvas()); // not shown yet

    window->show();
    QApplication::processEvents();
    QCursor::setPos(canvas->mapToGlobal(QPoint(100, 50)));
    EXPECT_TRUE(hooks.isPointerOverCanvas());
    QCursor::setPos(canvas->mapToGlobal(QPoint(260, 50)));
    EXPECT_FALSE(hooks.isPointerOverCanvas());

    QCursor::setPos(canvas->mapToGlobal(QPoint(100, 50)));
    window.reset();
    EXPECT_FALSE(hooks.isPointerOverCanvas());
}

} // namespace
} // namespace velotrine
