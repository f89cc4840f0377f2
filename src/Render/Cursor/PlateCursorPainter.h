#pragma once

#include "Core/Models/CursorEnhancement.h"
#include "Core/Models/InteractionTrack.h"
#include "Core/Models/LayerTransform.h"
#include "Core/Timeline/ZoomLayout.h"

#include <QPainter>
#include <QRectF>
#include <QString>

#include <optional>

namespace velotrine::PlateCursorPainter {

// The outline the pointer above the stack is cut to: the plate's pose, rounded as the plate
// shows (a rectangle or rounded mask takes the layout's corner radius scaled to the plate).
// `radius` is that corner in points, by mask shape with r0 = frame width / max(screen rect
// width, 1) x layout radius: rectangle r0 when above 0.5, else 0; rounded the pose's own
// corner (cornerRadius above 0.02) or r0; circle half the shorter side; path 0. A rectangle or
// rounded pose with a radius above 0.5 becomes rounded with cornerRadius max(its own,
// radius / max(shorter side, 1)); any other pose is left as it is.
struct PointerClip {
    double radius = 0;
    LayerTransform transform;
};
PointerClip pointerClip(
    const LayerTransform& pose, const QSizeF& frame, double screenRectWidth, double layoutCornerRadius);

// Whether a sample lands inside the zoom window over a plate of `plateSize` whose content is
// laid out by `pose` at `mediaAspect` (by 0.002 of the plate); a plate of a side of 1 or less
// takes every sample. A coordinate that is not finite counts as 0.
bool landsInWindow(const QSizeF& plateSize, const LayerTransform& pose, double mediaAspect,
    const ZoomLayout::Frame& zoom, const InteractionTrack::CursorSample& sample);
// The pointer glyph and click ring of a sample on the rectangle of the whole recording, in
// the painter's current transform (antialiased, smooth pictures).
void drawOnContent(QPainter& painter, const QRectF& drawRect, const InteractionTrack::CursorSample& sample,
    const CursorEnhancement& settings, double glyphScale, const std::optional<QString>& packageURL);

// How the cursor is clipped: not at all (a player view lets it reach past the picture), to
// the plate's rectangle, or to the pose's mask.
enum class Clip { none, plate, poseMask };

// Draws one pointer sample where it lands on a screen plate: the sample's fraction of the
// recorded frame is placed on the content of `contentTransform` (the pose with the crops
// merged) fitted into `plate` with `mediaAspect`, then magnified with the zoom window over
// the plate. Nothing for a faint sample (opacity <= 0.01 and flash <= 0.02), nor when the
// pointer lies outside the zoom window (by 0.002, measured on `pose`'s content). The export
// and the preview's player views both draw through here, so the cursor lands on the same
// spot. `maskPose` replaces the pose's outline for Clip::poseMask. Any thread; the painter's
// state is restored.
void draw(QPainter& painter, const QRectF& plate, const std::optional<LayerTransform>& pose,
    const LayerTransform& contentTransform, double mediaAspect, const ZoomLayout::Frame& zoom, Clip clip,
    const InteractionTrack::CursorSample& sample, const CursorEnhancement& settings, double glyphScale,
    const std::optional<QString>& packageURL, const LayerTransform* maskPose = nullptr);

} // namespace velotrine::PlateCursorPainter
