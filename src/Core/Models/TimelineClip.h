#pragma once

#include "Core/Models/ClipKind.h"
#include "Core/Models/ClipLook.h"
#include "Core/Models/LayerKeyframe.h"
#include "Core/Models/LayerTransform.h"
#include "Core/Models/MediaTime.h"
#include "Core/Models/ShapeClipStyle.h"
#include "Core/Models/TextClipStyle.h"
#include "Core/Models/TrackKind.h"

#include <QHash>
#include <QJsonObject>
#include <QList>
#include <QSet>
#include <QString>
#include <QUuid>

#include <cstdint>
#include <optional>

namespace velotrine {

class JsonReader;
class JsonWriter;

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
    std::optional<QUuid> parentID; // the enclosing group clip
    std::optional<QUuid> linkGroupID; // clips of one link group move together
    bool clipsToBounds = true; // groups: children cut to the group's frame
    bool isMaskGroup = false;

    double endSeconds() const { return start.seconds + duration.seconds; }
    // The lane the clip lies in (negative layers and single-lane tracks give lane 0).
    TimelineLane lane() const { return TimelineLane::of(track, layerIndex); }

    bool isPrimaryMainPicture() const;
    bool isExtraMainView() const;
    bool canPlaceAsExtraMainView() const;
    // Clips that the composition and the export play as video overlays.
    bool isPictureOverlayVideo() const;
    // Drawn as a shape: a shape or path clip, or any clip with a shape style.
    static bool isShapeLike(ClipKind kind, bool hasShapeStyle);
    bool isShapeLike() const { return isShapeLike(kind, shapeStyle.has_value()); }
    // Drawn as a text, by the export and the canvas alike: every caption and title (one with
    // a shape style draws its shape too), and any other clip with a text style that is not
    // shape-like.
    static bool drawsText(ClipKind kind, bool hasTextStyle, bool hasShapeStyle);
    bool drawsText() const { return drawsText(kind, textStyle.has_value(), shapeStyle.has_value()); }
    // The base pose or any keyframe's pose crops the content.
    bool hasContentCropAnywhere() const;

    // The source time shown at a timeline time: the local time clamped into the clip,
    // reversed when the clip is, at the speed (never below 0.05); a freeze frame always
    // shows sourceIn.
    double sourceSeconds(double timelineSeconds) const;

    // Gives the frame the media's pixel aspect on the canvas while keeping its area, fits
    // it into the canvas and locks its aspect; position and the rest stay.
    static void resizeFrame(LayerTransform& transform, double pixelAspect, double canvasAspect);

    // Edits of the pose and motion (TimelineClipKeyframeEdits.cpp). Playheads are timeline
    // seconds. An edit lands on the selected keyframes of this clip, else on the keyframe at
    // the playhead (replaced within 0.04 s or created), else on the base fields. Every edit
    // keeps the keyframes in time order (stable) within 0...duration, and never fails.
    void applyTransformEdit(const LayerTransform& edited, const QSet<QUuid>& selectedKeyframeIDs, double atPlayhead);
    void applyCanvasTransform(const LayerTransform& edited, double atPlayhead);
    // Motion fields describe the segment arriving at a keyframe, so the first keyframe stands
    // for the second. A pace moves the keyframe's time in proportion to the change.
    void applyMotionEdit(std::optional<ZoomEasing> easing, std::optional<double> pace,
        std::optional<CubicBezierEasing> bezier, const QSet<QUuid>& selectedKeyframeIDs, double atPlayhead);
    void retimeKeyframesForDurationChange(double oldDuration, double newDuration);
    void setKeyframeTimes(const QHash<QUuid, double>& times);
    void stampMissingKeyframeStyles();
    void stampMissingKeyframeTextStyles();
    // Replaces every keyframe within 0.04 s of the clamped local time by one keyframe (the
    // first one's id and motion kept) or adds one with the default motion; writes the base
    // pose too. Returns the written keyframe's id.
    QUuid upsertKeyframe(double localTime, const LayerTransform& pose, const std::optional<ShapeClipStyle>& shape,
        const std::optional<TextClipStyle>& text, std::optional<ZoomEasing> easing, std::optional<double> pace,
        std::optional<QUuid> preferID);
    // Turns auto-animate on and makes sure the clip has two keyframes, adding equal poses
    // where needed; the id of the keyframe written last, none when two already existed.
    std::optional<QUuid> ensureAutoAnimatePair(std::optional<double> atPlayhead);

    // Style edits (TimelineClipStyleEdits.cpp), landing like the transform edit. The caption
    // packing (maxLines, maxWords) and the text itself always go to the base and every
    // keyframe at once.
    void applyShapeStyleEdit(const ShapeClipStyle& edited, const QSet<QUuid>& selectedKeyframeIDs, double atPlayhead);
    void applyTextStyleEdit(const TextClipStyle& edited, const QSet<QUuid>& selectedKeyframeIDs, double atPlayhead,
        bool forcePackingChange);
    void applyTextContentEdit(const QString& text);
    // The two versions differ in their text and in nothing else of their text styles.
    static bool isTextContentOnlyChange(const TimelineClip& before, const TimelineClip& after);
    // Writes the pose being dragged (the live clip's base fields) as the edits would.
    void applyLiveCanvasPose(const TimelineClip& live, const QSet<QUuid>& selectedKeyframeIDs, double atPlayhead);

    // Sets the packing in the base and every keyframe text style (negatives as 0) and fits
    // the word-role opacities to it.
    void applyCaptionPacking(qint64 maxLines, qint64 maxWords);
    // One word at a time hides the spoken and upcoming words; more gives hidden roles back
    // their default opacities (1 and 0.42).
    static void applyWordRoleRule(TextClipStyle& style, qint64 maxWords);
    // The edited caption's style spread to the other top-level captions of `clips`, in their
    // order, each keeping its words, word timing and path, its box refitted to its own text
    // from the edited box (TimelineClipCaptionPropagation.cpp). The edited caption itself is
    // returned as it is.
    static QList<TimelineClip> captionsPropagatingEdit(
        const TimelineClip& edited, const QList<TimelineClip>& clips, double canvasWidth, double canvasHeight);

    // "kind", "track", "start" and "duration" are required; a missing id gets a fresh one.
    static TimelineClip fromJson(const JsonReader& reader);
    QJsonObject toJson() const;
    void writeJson(JsonWriter& writer) const;
    bool operator==(const TimelineClip&) const = default;
};

} // namespace velotrine
