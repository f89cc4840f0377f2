#include "Features/Editor/PreviewCanvasHotkeys.h"

#include <QCursor>

namespace velotrine {

QPointer<QWidget>& PreviewCanvasHotkeys::slot()
{
    static QPointer<QWidget> active;
    return active;
}

QWidget* PreviewCanvasHotkeys::active() { return slot().data(); }

void PreviewCanvasHotkeys::setActive(QWidget* catcher) { slot() = catcher; }

void PreviewCanvasHotkeys::resign(QWidget* catcher)
{
    if (slot() == catcher)
        slot() = nullptr;
}

bool PreviewCanvasHotkeys::pointerIsOver()
{
    const QWidget* canvas = active();
    if (!canvas || !canvas->window() || !canvas->isVisible())
        return false;
    return canvas->rect().contains(canvas->mapFromGlobal(QCursor::pos()));
}

} // namespace velotrine
