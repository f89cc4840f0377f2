#pragma once

#include "Core/Models/ClipKind.h"
#include "Core/Models/ClipLook.h"
#include "Core/Models/LayerKeyframe.h"
#include "Core/Models/LayerTransform.h"
#include "Core/Models/MediaTime.h"
#include "Core/Models/ShapeClipStyle.h"
#include "Core/Models/TextClipStyle.h"
#include "Core/Models/TrackKind.h"

#include <QJsonObject>
#include <QList>
#include <QString>
#include <QUuid>

#include <cstdint>
#include <optional>

namespace velotrine {

class JsonReader;

// One item on the timeline: media, text, shape, freeze frame or group, on a track and lane,
// with its spans, playback settings, pose, look, styles and keyframes. Times are not
// clamped by the record.
struct TimelineClip {
    QUuid id;
    ClipKind kind = ClipKind::screenVideo;
    TrackKind track = TrackKind::screen;
    std::int64_t layerIndex = 0; // always 0 on a single-lane track
    std::optional<QUuid> mediaID;
    MediaTime start;
    MediaTime duration;
    MediaTime sourceIn;
    std::optional<MediaTime> sourceOut;
    double speed = 1;
    bool changesPitch = true;
    bool isReversed = false;
    double volume = 1;
    bool isMuted = false;
    std::optional<QString> label;
    LayerTransform transform;
    ClipLook look;
    std::optional<TextClipStyle> textStyle;
    std::optional<ShapeClipStyle> shapeStyle;
    QList<LayerKeyframe> keyframes; // clip-local times
    bool autoAnimate = true;
    std::optional<QUuid> parentID;    // the enclosing group clip
    std::optional<QUuid> linkGroupID; // clips of one link group move together
    bool clipsToBounds = true;        // groups: children cut to the group's frame
    bool isMaskGroup = false;

    double endSeconds() const { return start.seconds + duration.seconds; }
    // The lane the clip lies in (negative layers and single-lane tracks give lane 0).
    TimelineLane lane() const { return TimelineLane::of(track, layerIndex); }

    bool isPrimaryMainPicture() const;
    bool isExtraMainView() const;
    bool canPlaceAsExtraMainView() const;
    // Clips that the composition and the export play as video overlays.
    bool isPictureOverlayVideo() const;
    // The base pose or any keyframe's pose crops the content.
    bool hasContentCropAnywhere() const;

    // The source time shown at a timeline time: the local time clamped into the clip,
    // reversed when the clip is, at the speed (never below 0.05); a freeze frame always
    // shows sourceIn.
    double sourceSeconds(double timelineSeconds) const;

    // Gives the frame the media's pixel aspect on the canvas while keeping its area, fits
    // it into the canvas and locks its aspect; position and the rest stay.
    static void resizeFrame(LayerTransform& transform, double pixelAspect, double canvasAspect);

    // "kind", "track", "start" and "duration" are required; a missing id gets a fresh one.
    static TimelineClip fromJson(const JsonReader& reader);
    QJsonObject toJson() const;
    bool operator==(const TimelineClip&) const = default;
};

} // namespace velotrine
