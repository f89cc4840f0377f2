#include "Features/Editor/Shell/EditorPlaybackHooks.h"
#include "Features/EditorSession/EditorSession.h"
#include "Features/Timeline/Panel/TimelineTestSession.h"

#include <QApplication>
#include <QCursor>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>

namespace velotrine {
namespace {

TEST(EditorPlaybackHooks, thePointerCountsOverTheShownCanvasOfItsOwnEditorOnly)
{
    TimelineTestSession first;
    TimelineTestSession second;
    EditorSession& session = first;
    EditorSession& other = second;
    DefaultEditorPlaybackHooks hooks(session);
    auto window = std::make_unique<QWidget>();
    window->setGeometry(100, 100, 400, 300);
    auto* canvas = new QWidget(window.get());
    canvas->setGeometry(50, 40, 200, 100);
    auto* otherCanvas = new QWidget(window.get()); // another editor's
    otherCanvas->setGeometry(50, 160, 200, 100);
    session.canvasBridge().setCatcher(canvas);
    other.canvasBridge().setCatcher(otherCanvas);
    QCursor::setPos(window->mapToGlobal(QPoint(150, 90)));
    EXPECT_FALSE(hooks.isPointerOverCanvas()); // not shown yet

    window->show();
    QApplication::processEvents();
    QCursor::setPos(canvas->mapToGlobal(QPoint(100, 50)));
    EXPECT_TRUE(hooks.isPointerOverCanvas());
    QCursor::setPos(canvas->mapToGlobal(QPoint(260, 50)));
    EXPECT_FALSE(hooks.isPointerOverCanvas());
    QCursor::setPos(otherCanvas->mapToGlobal(QPoint(100, 50)));
    EXPECT_FALSE(hooks.isPointerOverCanvas()) << "another editor's canvas";

    QCursor::setPos(canvas->mapToGlobal(QPoint(100, 50)));
    window.reset();
    EXPECT_FALSE(hooks.isPointerOverCanvas());
}

} // namespace
} // namespace velotrine
