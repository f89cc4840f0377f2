#pragma once

#include "Core/Media/VideoFrameOrientation.h"
#include "Core/Models/ClipKind.h"
#include "Core/Models/ClipLook.h"
#include "Core/Models/LayerKeyframe.h"
#include "Core/Models/LayerTransform.h"
#include "Core/Models/PathPoint.h"
#include "Core/Models/ShapeClipStyle.h"
#include "Core/Models/TextClipStyle.h"
#include "Core/Models/TrackKind.h"

#include <QList>
#include <QString>
#include <QUuid>

#include <optional>

namespace velotrine {

// Flat copies of the clip fields that drawing an export frame needs, made once per export by
// ExportRenderSnapshot::make. Times are seconds on the composition's time line; `end` is the
// clip's start plus its duration. Items refer to their clip by `clipID` and to their group by
// `parentID`, resolved against the snapshot's timelineClips. Plain values.

// An item is active at t when start - 0.001 <= t <= end + 0.001.
inline constexpr double kExportActiveSlack = 0.001;
inline bool isActiveExportSpan(double start, double end, double time)
{
    return start - kExportActiveSlack <= time && time <= end + kExportActiveSlack;
}

// An image overlay.
struct OverlayExportItem {
    QUuid clipID;
    std::optional<QUuid> parentID;
    QString relativePath; // of the clip's media entry; outside input, resolved before use
    double start = 0;
    double end = 0;
    LayerTransform transform;
    QList<LayerKeyframe> keyframes;
    bool autoAnimate = true;
    TrackKind track = TrackKind::images;
    ClipLook look;

    bool isActive(double time) const { return isActiveExportSpan(start, end, time); }
    bool operator==(const OverlayExportItem&) const = default;
};

// A webcam clip or a video picture over the canvas.
struct CameraExportItem {
    QUuid clipID;
    std::optional<QUuid> parentID;
    QString relativePath;
    double start = 0;
    double end = 0;
    LayerTransform transform;
    QList<LayerKeyframe> keyframes;
    bool autoAnimate = true;
    double sourceIn = 0; // seconds into the media
    double speed = 1;
    bool isReversed = false;
    bool holdsFrame = false; // a freeze frame
    double motionStart = 0; // the webcam's run of abutting pieces, or the picture's own span
    double motionEnd = 0;
    TrackKind track = TrackKind::camera;
    int compositionTrackID = 0; // 0: not in the composition
    VideoFrameOrientation::Affine preferredTransform;
    ClipLook look;

    bool isActive(double time) const { return isActiveExportSpan(start, end, time); }
    // The media time shown at a frame time: sourceIn for a held frame; else the local time
    // (clamped to the span, at least 0.001 long; mirrored when reversed) at max(speed, 0.05).
    double sourceSeconds(double time) const;
    bool operator==(const CameraExportItem&) const = default;
};

// A text, title or caption clip.
struct TextExportItem {
    QUuid clipID;
    ClipKind kind = ClipKind::title;
    std::optional<QUuid> parentID;
    double start = 0;
    double end = 0;
    LayerTransform transform;
    QList<LayerKeyframe> keyframes;
    bool autoAnimate = true;
    TextClipStyle style;
    TrackKind track = TrackKind::overlays;
    QList<PathPoint> pathPoints; // always empty from make

    bool isActive(double time) const { return isActiveExportSpan(start, end, time); }
    bool operator==(const TextExportItem&) const = default;
};

// A shape or pen-path clip.
struct ShapeExportItem {
    QUuid clipID;
    std::optional<QUuid> parentID;
    double start = 0;
    double end = 0;
    LayerTransform transform;
    QList<LayerKeyframe> keyframes;
    bool autoAnimate = true;
    ShapeClipStyle style;
    TrackKind track = TrackKind::overlays;

    bool isActive(double time) const { return isActiveExportSpan(start, end, time); }
    bool operator==(const ShapeExportItem&) const = default;
};

} // namespace velotrine
