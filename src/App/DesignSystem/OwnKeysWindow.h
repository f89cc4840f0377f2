#pragma once

class QWidget;

namespace velotrine::OwnKeysWindow {

// A window that answers its own keys (the Settings window): the editors' application-wide
// keys (Space, K, Escape, Ctrl+C/V/D, PlaybackHotkeys) pass by it and by the menus it opens,
// so Space presses its focused switch and Escape reaches it, whatever an open editor would do
// with them. Main thread.
void mark(QWidget* window);

// Whether `widget` lies in a marked window, or in a popup opened from one; false for none.
bool contains(const QWidget* widget);

} // namespace velotrine::OwnKeysWindow
