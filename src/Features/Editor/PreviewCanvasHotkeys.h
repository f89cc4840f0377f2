#pragma once

#include <QList>
#include <QPointer>
#include <QWidget>

namespace velotrine {

// The key-catching views of the preview canvases now on screen: the stage widget that showed
// last, empty while none is shown, and the one of each window. The playback keys give a
// window's stage the focus when they take the focus away from text. Main thread only.
class PreviewCanvasHotkeys {
public:
    static QWidget* active();
    // The stage that showed last in `window`; none when none of its stages is shown.
    static QWidget* activeIn(const QWidget* window);
    static void setActive(QWidget* catcher);
    // Forgets `catcher` (the others keep their places).
    static void resign(QWidget* catcher);

private:
    static QList<QPointer<QWidget>>& shown();
};

} // namespace velotrine
