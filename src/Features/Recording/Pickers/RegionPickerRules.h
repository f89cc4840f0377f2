#pragma once

#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QString>

#include <optional>

namespace velotrine {

// The edge or corner of the region picker's rectangle that a press grabbed; `move` is its
// inside. `n` is the top edge, `s` the bottom.
enum class ResizeEdge { none, n, s, e, w, ne, nw, se, sw, move };

// The region picker's geometry, in the overlay's logical pixels with a top-left origin.
// Pure functions, so that the view only forwards events to them.
namespace RegionPickerRules {

inline constexpr double kMinimumSide = 32; // a region smaller than this is never confirmed
inline constexpr double kEdgeGrabDistance = 8;
inline constexpr double kSnapDistance = 3;
inline constexpr double kBarMargin = 12; // between the bar and the screen's edges
inline constexpr double kBarGap = 14; // between the bar and the rectangle
inline constexpr QSizeF kBarSize { 320, 56 };

// Only asked about points inside `rect`.
ResizeEdge hitTestEdge(const QRectF& rect, QPointF point);
// `rect` with the grabbed edge dragged to `point`; the opposite edge stays, and no side
// shrinks below kMinimumSide.
QRectF resized(const QRectF& rect, ResizeEdge edge, QPointF point);
// `rect` kept on a view of `bounds`: no larger than it, snapped to an edge within
// kSnapDistance, then moved fully inside. A non-finite rectangle is returned unchanged.
QRectF clamped(const QRectF& rect, QSizeF bounds);
// Whether `rect` is large enough to be confirmed (and to show the bar).
bool isConfirmable(const QRectF& rect);
// The action bar's frame beside `rect`; none when the bar hides.
std::optional<QRectF> actionBarFrame(const QRectF& rect, QSizeF bounds);
// A preset size in pixels as logical pixels on a screen of `screenSize` logical pixels,
// shrunk with its aspect to 90 % of the screen when it is larger.
QSizeF fittedPresetSize(QSizeF presetPixels, QSizeF screenSize, double backingScale);
// "641 × 360": each side rounded, halves away from zero.
QString sizeLabel(QSizeF size);
// Where the size label's bottom-left corner goes.
QPointF sizeLabelBottomLeft(const QRectF& rect);

} // namespace RegionPickerRules

} // namespace velotrine
