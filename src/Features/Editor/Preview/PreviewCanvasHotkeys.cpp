#include "Features/Editor/Preview/PreviewCanvasHotkeys.h"

#include <QCursor>
#include <QPointer>
#include <QWidget>

namespace velotrine::PreviewCanvasHotkeys {

namespace {

QPointer<QWidget>& activeCanvas()
{
    static QPointer<QWidget> canvas;
    return canvas;
}

} // namespace

QWidget* active() { return activeCanvas(); }

void setActive(QWidget* canvas) { activeCanvas() = canvas; }

bool pointerIsOver()
{
    QWidget* canvas = active();
    if (!canvas || !canvas->window() || !canvas->isVisible())
        return false;
    return canvas->rect().contains(canvas->mapFromGlobal(QCursor::pos()));
}

} // namespace velotrine::PreviewCanvasHotkeys
