#pragma once

#include <QCursor>

class QWidget;

namespace velotrine {

// Pointer shapes of the editor's handles. The platform's cursors cover resizing, grabbing,
// text and links (Qt::SizeHorCursor, SizeVerCursor, OpenHandCursor, ClosedHandCursor,
// IBeamCursor, PointingHandCursor, ArrowCursor, CrossCursor); the diagonal handles use
// the platform's own diagonal shapes. `rotate` and `radius` are drawn once each, hot spot
// at the centre, falling back to the crosshair. Each custom cursor is made on its first
// request and the same object is returned afterwards. Main thread only.
class VelotrineCursors {
public:
    static const QCursor& rotate(); // the rotate-cw icon at 18 px
    static const QCursor& radius(); // a corner-radius glyph at 16 px
    static const QCursor& diagonalNWSE(); // Qt::SizeFDiagCursor
    static const QCursor& diagonalNESW(); // Qt::SizeBDiagCursor
};

// Shows `cursor` while the pointer is over `widget`. Widgets that paint several regions
// set the cursor per region while hovering.
void velotrineCursor(QWidget* widget, const QCursor& cursor);

} // namespace velotrine
