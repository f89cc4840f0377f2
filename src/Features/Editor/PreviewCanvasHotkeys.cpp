#include "Features/Editor/PreviewCanvasHotkeys.h"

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

} // namespace velotrine
