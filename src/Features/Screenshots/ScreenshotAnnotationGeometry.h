#pragma once

#include "Features/Screenshots/ScreenshotEditorModel.h"

#include <QPointF>
#include <QRectF>
#include <QSizeF>

#include <optional>

namespace velotrine {

// The pointer and style rules of the screenshot editor over its state, in canvas points
// (origin top-left). Plain functions: the canvas and the toolbar only route events here.
namespace ScreenshotAnnotationGeometry {

using ScreenshotEditorModel::Annotation;
using ScreenshotEditorModel::Tool;

// A canvas point as a fraction of the canvas (a side under 1 divides by 1), and back.
QPointF normalized(QPointF point, QSizeF canvas);
QPointF denormalized(QPointF point, QSizeF canvas);
// Into 0…W × 0…H.
QPointF clamped(QPointF point, QSizeF canvas);

// f: the mark's size, raised to 12 (a NaN counts as below 12).
double boxFontSize(double fontSize);
// Label: max(2.2 f, n × f × 0.58 + 20) × (f + 14), n the note's user-perceived characters
// ("Note" when empty); edit field: clamp(9 f, 180, 420) × (f + 20).
QSizeF textBoxSize(const Annotation& mark, bool editing);
// The box's top-left on the canvas: kept inside where it fits, at 0 where it does not.
QPointF placedCorner(const Annotation& mark, QSizeF box, QSizeF canvas);
// The placed box, edit-field sized for the note being edited.
QRectF textHitBounds(const ScreenshotEditorState& state, const Annotation& mark, QSizeF canvas);

// The topmost note whose box holds the point (right and bottom edges outside).
std::optional<QUuid> hitTestText(const ScreenshotEditorState& state, QPointF point, QSizeF canvas);
// The topmost other mark: boxes grown by 8, arrows within 12 of their segment.
std::optional<QUuid> hitTestShape(const ScreenshotEditorState& state, QPointF point, QSizeF canvas);

inline constexpr double kShapeHitMargin = 8;
inline constexpr double kArrowHitDistance = 12;
inline constexpr double kSmallestCropSide = 8; // a crop drag must exceed it to be kept

// A drag under way, from its start to its current point (raw; clamped here).
void dragChanged(ScreenshotEditorState& state, QPointF start, QPointF current, QSizeF canvas);
// The drag's end: a new mark, a crop draft, or the end of a note's move.
void dragEnded(ScreenshotEditorState& state, QPointF start, QPointF end, QSizeF canvas);
// A single click and a double click (raw points).
void tap(ScreenshotEditorState& state, QPointF point, QSizeF canvas);
void doubleTap(ScreenshotEditorState& state, QPointF point, QSizeF canvas);

// The toolbar: a new tool commits an edit unless it is text; leaving crop drops the draft.
void chooseTool(ScreenshotEditorState& state, Tool tool);
// Writes the current colour (and, into a note, the current size) into the selected mark, or
// without a selection into the note being edited.
void applyStyleToSelection(ScreenshotEditorState& state);
// A swatch: the next marks' colour, then applyStyleToSelection.
void applyColor(ScreenshotEditorState& state, const QString& hex);
// The size slider: the next notes' size, then applyStyleToSelection.
void applyFontSize(ScreenshotEditorState& state, double size);
// Empties the marks, the selection, the edit and the draft.
void clearAll(ScreenshotEditorState& state);
// The Size group shows for the text tool, a selected note or a note being edited.
bool showsSizeControl(const ScreenshotEditorState& state);

} // namespace ScreenshotAnnotationGeometry

} // namespace velotrine
