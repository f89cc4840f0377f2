#include "Features/Editor/PreviewCanvasHotkeys.h"

namespace velotrine {

QList<QPointer<QWidget>>& PreviewCanvasHotkeys::shown()
{
    static QList<QPointer<QWidget>> stages; // the newest last
    return stages;
}

QWidget* PreviewCanvasHotkeys::active() { return activeIn(nullptr); }

QWidget* PreviewCanvasHotkeys::activeIn(const QWidget* window)
{
    const QList<QPointer<QWidget>>& stages = shown();
    for (auto it = stages.crbegin(); it != stages.crend(); ++it) {
        if (*it && (!window || (*it)->window() == window))
            return it->data();
    }
    return nullptr;
}

void PreviewCanvasHotkeys::setActive(QWidget* catcher)
{
    resign(catcher);
    shown().append(catcher);
}

void PreviewCanvasHotkeys::resign(QWidget* catcher)
{
    shown().removeIf([catcher](const QPointer<QWidget>& stage) { return !stage || stage == catcher; });
}

} // namespace velotrine
