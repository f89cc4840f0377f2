#pragma once

class QWidget;

namespace velotrine {

// The preview canvas that takes keyboard zoom now, as a weak reference: the canvas names
// itself when it joins a window, and the editor's keys ask whether the pointer lies over it.
// Main thread.
namespace PreviewCanvasHotkeys {

// None when no preview canvas is on screen (also once it has been deleted).
QWidget* active();
void setActive(QWidget* canvas);
// The active canvas is shown in a window and the pointer lies inside its bounds.
bool pointerIsOver();

} // namespace PreviewCanvasHotkeys

} // namespace velotrine
