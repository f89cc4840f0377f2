#pragma once

#include <QSize>

class QWidget;

namespace velotrine::SheetFit {

// Room for a window manager's title bar and borders around a window whose frame is not known
// yet (before it is first shown).
inline constexpr QSize kFrameAllowance(8, 40);

// The size a sheet takes: `preferred` where the usable area of the screen of `anchor`'s
// window holds it with the window manager's frame, else each side brought down to what that
// area holds (the sheet's content scrolls or narrows). No screen: `preferred`. Main thread.
QSize fittedSize(QSize preferred, const QWidget* anchor);

} // namespace velotrine::SheetFit
