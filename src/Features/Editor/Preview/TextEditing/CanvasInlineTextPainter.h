#pragma once

#include <QColor>
#include <QRectF>

class QPainter;

namespace velotrine {

class CanvasInlineTextEditor;

// Paints the in-place editor over the frame, in the text box's coordinates (the painter is
// already placed there): the selection in the accent colour behind the glyphs, the draft's
// fill only (the layer itself is left out of the frame, so there is no stroke, shadow or
// background), the preedit's underline and the caret in the text's colour.
namespace CanvasInlineTextPainter {

inline constexpr double kSelectionAlpha = 0.42;

void paint(QPainter& painter, const CanvasInlineTextEditor& editor, bool caretShown, double caretWidth);
// The accent the selection is painted in, at kSelectionAlpha.
QColor selectionColor();

} // namespace CanvasInlineTextPainter

} // namespace velotrine
