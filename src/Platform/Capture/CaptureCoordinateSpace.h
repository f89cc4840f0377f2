#pragma once

#include "Platform/Capture/CaptureScreen.h"

#include <QPointF>
#include <QRectF>

#include <cstdint>
#include <optional>

namespace velotrine {

// Where the captured picture lies on the desktop, in global top-left points, so that pointer
// positions can be turned into positions within the picture. Every rectangle of this desktop
// (capture frames, windows, overlays, the pointer) shares that top-left origin, so the
// conversions to window-system rectangles below are identities; they are kept so callers
// name the step.
//
// The static functions cannot fail. The forms without a screen list read
// currentCaptureScreens() and belong to the main thread; the others are pure.
struct CaptureCoordinateSpace {
    QRectF quartzFrame; // the rectangle of the desktop the captured picture shows

    // The picture's frame from the capture's content rectangle and, optionally, the frame of
    // the captured window or display. Content at the origin is placed in the preferred frame,
    // centred across and with its lower edge on the frame's lower edge.
    static CaptureCoordinateSpace resolving(const QRectF& contentRect, const std::optional<QRectF>& preferredFrame);

    // Position of a global point in the picture: (0, 0) top-left, (1, 1) bottom-right, each
    // component clamped to 0…1, so a point outside is pinned to the nearest edge.
    QPointF normalized(QPointF globalPoint) const;

    // Height of the screen at the origin, else of the main screen, else of the first; 0 with
    // no screens.
    static double primaryScreenHeight(const QList<CaptureScreen>& screens);
    static double primaryScreenHeight();

    // A capture rectangle as a window-system rectangle: the same rectangle here.
    static QRectF cocoaRect(const QRectF& scFrame);
    // The frame of the display's first screen; the capture's own frame when it has none.
    static QRectF cocoaFrame(std::uint32_t displayID, const QRectF& scFrame, const QList<CaptureScreen>& screens);
    static QRectF cocoaFrame(std::uint32_t displayID, const QRectF& scFrame);

    bool operator==(const CaptureCoordinateSpace&) const = default;
};

// A position for a recorded event: normalised in the space, or the global point itself (in
// points) when a capture has no space.
QPointF recordedPosition(const std::optional<CaptureCoordinateSpace>& space, QPointF globalPoint);

} // namespace velotrine
