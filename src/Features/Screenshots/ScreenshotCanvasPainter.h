#pragma once

#include "Features/Screenshots/ScreenshotEditorModel.h"

#include <QFont>
#include <QRect>
#include <QRectF>
#include <QSizeF>

#include <optional>

class QPainter;

namespace velotrine {

// How the screenshot canvas draws the marks, the mark being dragged out and the crop
// overlay, in canvas points over the shown picture. Plain functions; main thread.
namespace ScreenshotCanvasPainter {

using ScreenshotEditorModel::Annotation;

// Where a rectangle, circle or highlight is drawn: the span of its points, at least 2 × 2
// (a highlight 8 × 18), centred on the span.
QRectF shownBox(const Annotation& mark, QSizeF canvas);

// The bold lettering of a note at its own size (not raised; a size that is not a positive
// number draws at 12).
QFont noteFont(double fontSize);

// The line edit's insets for the words inside a note's edit field.
inline constexpr int kNoteFieldInsetX = 8;
inline constexpr int kNoteFieldInsetY = 4;

// The edit field of the note being edited: its edit box, widened so that the draft fits in
// the note's lettering (to the canvas's width at most) and placed as the box is. The line
// edit and its backing both take it, so the box grows with the words while they are typed.
QRectF noteFieldBox(const ScreenshotEditorState& state, const Annotation& mark, QSizeF canvas);

// The mark a drag with a drawing tool shows: never with the text or crop tool.
std::optional<Annotation> previewMark(const ScreenshotEditorState& state, QSizeF canvas);

// The pixels a rectangle, circle, highlight or arrow covers on the canvas, its stroke and
// an arrow's head included.
QRect paintedArea(const Annotation& mark, QSizeF canvas);

// One mark; a preview at 0.7. A note being edited draws only its field's backing: its words
// are the line edit's.
void paintMark(
    QPainter& painter, const Annotation& mark, const ScreenshotEditorState& state, QSizeF canvas, bool preview);

// Every mark in list order.
void paintMarks(QPainter& painter, const ScreenshotEditorState& state, QSizeF canvas);
// What lies over the marks: the crop overlay (crop tool) or the preview mark. False when
// there is nothing to draw.
bool hasOverlay(const ScreenshotEditorState& state);
void paintOverlay(QPainter& painter, const ScreenshotEditorState& state, QSizeF canvas);

// The crop tool's shade: 0.25 over the whole canvas without a rectangle, else 0.45 outside
// the shown rectangle with a 2-px white border inside it.
void paintCropOverlay(QPainter& painter, const ScreenshotEditorState& state, QSizeF canvas);

} // namespace ScreenshotCanvasPainter

} // namespace velotrine
