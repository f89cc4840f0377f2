#pragma once

#include <QColor>
#include <QIcon>
#include <QSizeF>

namespace velotrine {

// The frame-size picker's thumbnail: a rounded box of the frame's aspect centred in a square
// `slot` points wide (the editor's is 26). In the 26-point design the box's long side is 18 and
// its short side at least 7, corner radius 2.5; other slots scale that design. Selected: the
// accent at 0.14 filled and stroked at 1.6; otherwise the label colour at 0.06 filled and at 0.4
// stroked at 1.1. Drawn at the size and pixel ratio asked for. Main thread.
namespace FrameAspectThumb {

// A width or height of 0 or less counts as 1.
QSizeF boxSize(int width, int height, double slot = 26);

// `accent` and `label`: the chrome palette's controlAccent and primary label colour.
QIcon icon(int width, int height, bool selected, double slot, const QColor& accent, const QColor& label);

} // namespace FrameAspectThumb

} // namespace velotrine
