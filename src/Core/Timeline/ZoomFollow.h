#pragma once

// The cursor follow of the zoom camera, shared by ZoomLayout::frame and the inspector's
// ZoomLayout::followCapturePoint. Pure functions; any thread.

#include "Core/Timeline/ZoomLayout.h"

#include <QPointF>

#include <optional>

namespace velotrine::ZoomFollow {

// The pointer around t, in capture coordinates: eleven samples over t ± h (h from 0.045 s at
// panSpeed 1 to 0.21 s at 0), weighted 0.5 + 0.5 cos(o pi) for offsets o in -0.5…0.5.
// Nothing when the samples weigh 0.001 or less.
std::optional<QPointF> sampledCursor(double seconds, const InteractionTrack& interactions,
    const QList<TimelineClip>& screenClips, const CursorEnhancement& cursorSettings, double panSpeed);

// The follow in its working coordinates: plate coordinates without a plate context, the
// crop window's with one.
struct Follow {
    QPointF target; // the target focus
    QPointF followed; // the window centre that keeps the cursor inside the free band
};

// The window of `scale` starts on the target (kept inside `limits`, or the crop window with a
// context) and moves just enough to keep the cursor within its dead zone.
Follow follow(QPointF cursor, QPointF target, double scale, const ZoomLayout::ContentBounds& limits,
    double safeZoneFraction, const std::optional<ZoomLayout::PlateContext>& plateContext);

// A point of the crop window in capture coordinates, each clamped to 0…1.
QPointF captureFromCrop(QPointF cropPoint, const LayerTransform& transform);

} // namespace velotrine::ZoomFollow
