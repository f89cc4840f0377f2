#pragma once

#include "Features/Screenshots/ScreenshotEditorModel.h"

#include <QImage>
#include <QRectF>
#include <QSizeF>

#include <optional>

namespace velotrine {

// Cropping a screenshot to a rectangle drawn on the canvas, at the picture's full pixels.
namespace ScreenshotCrop {

// The rectangle the overlay shows on a canvas of `canvas`: the live drag, else the draft
// scaled from the canvas it was drawn on (so a resize keeps it over the same picture part).
std::optional<QRectF> shownRect(const ScreenshotEditorState& state, QSizeF canvas);

// The action bar's centre under a rectangle: 28 below it, at most 22 above the bottom.
QPointF actionBarCentre(const QRectF& rect, QSizeF canvas);

// The draft in the picture's points, made integral and clipped; none when a side is 8
// points or less, the recorded canvas is 1 point or less, or the result is 2 points or less.
std::optional<QRectF> imageRect(const ScreenshotEditorModel::CropDraft& draft, QSizeF imagePoints);

// A copy of `points` (the picture's points) of the picture: its pixels, not resampled, with
// the same device pixel ratio. None when the clipped rectangle is 2 points or less.
std::optional<QImage> cut(const QImage& image, const QRectF& points);

// Cuts the picture to the draft and carries the marks over (dropping those more than 5 %
// outside). Afterwards nothing is selected or edited, no draft is left and the tool is the
// arrow. None, with the state unchanged, when the crop cannot be applied.
std::optional<QImage> applyCrop(ScreenshotEditorState& state, const QImage& image);

} // namespace ScreenshotCrop

} // namespace velotrine
