#pragma once

#include <QPointer>
#include <QWidget>

namespace velotrine {

// The key-catching view of the preview canvas now on screen: the stage widget that showed
// last, empty while none is shown. The playback keys give it the focus when they take the
// focus away from text. Main thread only.
class PreviewCanvasHotkeys {
public:
    static QWidget* active();
    static void setActive(QWidget* catcher);
    // Forgets `catcher` when it is the active one (a newer stage keeps its place).
    static void resign(QWidget* catcher);

private:
    static QPointer<QWidget>& slot();
};

} // namespace velotrine
