#include "Core/Models/TimelineClip.h"

#include "Core/Utilities/JsonReader.h"
#include "Core/Utilities/JsonWriter.h"
#include "Core/Utilities/Uuid.h"

#include <algorithm>
#include <cmath>

namespace velotrine {
namespace {

double cropSum(const LayerTransform& transform)
{
    return transform.cropLeft + transform.cropRight + transform.cropTop + transform.cropBottom;
}

} // namespace

bool TimelineClip::isPrimaryMainPicture() const
{
    return track == TrackKind::screen && layerIndex == 0 && kind != ClipKind::group;
}

bool TimelineClip::isExtraMainView() const
{
    return track == TrackKind::screen && layerIndex > 0 && kind != ClipKind::group;
}

bool TimelineClip::canPlaceAsExtraMainView() const
{
    return track == TrackKind::broll || track == TrackKind::images || track == TrackKind::overlays || isExtraMainView()
        || kind == ClipKind::image || kind == ClipKind::broll || kind == ClipKind::overlay;
}

bool TimelineClip::isShapeLike(ClipKind kind, bool hasShapeStyle)
{
    return kind == ClipKind::shape || kind == ClipKind::path || hasShapeStyle;
}

bool TimelineClip::drawsText(ClipKind kind, bool hasTextStyle, bool hasShapeStyle)
{
    if (kind == ClipKind::caption || kind == ClipKind::title)
        return true;
    return hasTextStyle && !isShapeLike(kind, hasShapeStyle);
}

bool TimelineClip::isPictureOverlayVideo() const
{
    if (track == TrackKind::camera || isPrimaryMainPicture())
        return false;
    if (kind == ClipKind::cameraVideo || kind == ClipKind::image || kind == ClipKind::overlay
        || kind == ClipKind::group)
        return false;
    return isExtraMainView() || track == TrackKind::broll || kind == ClipKind::screenVideo || kind == ClipKind::broll
        || kind == ClipKind::freezeFrame;
}

bool TimelineClip::hasContentCropAnywhere() const
{
    if (cropSum(transform) > 0.001)
        return true;
    return std::any_of(keyframes.begin(), keyframes.end(),
        [](const LayerKeyframe& keyframe) { return cropSum(keyframe.transform) > 0.001; });
}

double TimelineClip::sourceSeconds(double timelineSeconds) const
{
    if (kind == ClipKind::freezeFrame)
        return sourceIn.seconds;
    const double local = std::min(std::max(timelineSeconds - start.seconds, 0.0), duration.seconds);
    const double offset = isReversed ? duration.seconds - local : local;
    return sourceIn.seconds + std::max(speed, 0.05) * offset;
}

void TimelineClip::resizeFrame(LayerTransform& transform, double pixelAspect, double canvasAspect)
{
    const double ratio = std::max(pixelAspect, 0.05) / std::max(canvasAspect, 0.01);
    const double w = std::max(transform.width, 0.05);
    const double h = std::max(transform.height, 0.05);
    double width = std::sqrt(w * h * ratio);
    double height = width / ratio;
    double scale = 1;
    if (width > 0.05)
        scale = std::min(scale, 1 / width);
    if (height > 0.05)
        scale = std::min(scale, 1 / height);
    width *= scale;
    height *= scale;
    transform.width = std::clamp(width, 0.08, 1.0);
    transform.height = std::clamp(height, 0.08, 1.0);
    transform.aspectLocked = true;
}

TimelineClip TimelineClip::fromJson(const JsonReader& reader)
{
    TimelineClip clip;
    // A new id only when the stored one is missing: making one costs a system call.
    const auto storedId = reader.optionalUuid("id");
    clip.id = storedId ? *storedId : makeUuid();
    clip.kind = reader.requireEnum<ClipKind>("kind");
    clip.track = reader.requireEnum<TrackKind>("track");
    const auto storedLayer = reader.intOr<std::int64_t>("layerIndex", 0);
    clip.layerIndex = supportsMultipleLanes(clip.track) ? storedLayer : 0;
    clip.mediaID = reader.optionalUuid("mediaID");
    clip.start = reader.require<MediaTime>("start");
    clip.duration = reader.require<MediaTime>("duration");
    clip.sourceIn = reader.valueOr("sourceIn", MediaTime(0));
    clip.sourceOut = reader.optional<MediaTime>("sourceOut");
    clip.speed = reader.doubleOr("speed", 1);
    clip.changesPitch = reader.boolOr("changesPitch", true);
    clip.isReversed = reader.boolOr("isReversed", false);
    clip.volume = reader.doubleOr("volume", 1);
    clip.isMuted = reader.boolOr("isMuted", false);
    clip.label = reader.optionalString("label");
    clip.transform = reader.valueOr("transform", LayerTransform::identity);
    clip.look = reader.valueOr("look", ClipLook {});
    clip.textStyle = reader.optional<TextClipStyle>("textStyle");
    clip.shapeStyle = reader.optional<ShapeClipStyle>("shapeStyle");
    clip.keyframes = reader.listOr<LayerKeyframe>("keyframes");
    clip.autoAnimate = reader.boolOr("autoAnimate", true);
    clip.parentID = reader.optionalUuid("parentID");
    clip.linkGroupID = reader.optionalUuid("linkGroupID");
    clip.clipsToBounds = reader.boolOr("clipsToBounds", true);
    clip.isMaskGroup = reader.boolOr("isMaskGroup", false);
    return clip;
}

void TimelineClip::writeJson(JsonWriter& writer) const
{
    if (!autoAnimate)
        writer.set("autoAnimate", false);
    if (!changesPitch)
        writer.set("changesPitch", false);
    writer.set("clipsToBounds", clipsToBounds);
    writer.set("duration", duration);
    writer.set("id", id);
    if (isMaskGroup)
        writer.set("isMaskGroup", true);
    writer.set("isMuted", isMuted);
    if (isReversed)
        writer.set("isReversed", true);
    writer.set("keyframes", keyframes);
    writer.set("kind", kind);
    writer.setOptional("label", label);
    writer.set("layerIndex", layerIndex);
    writer.setOptional("linkGroupID", linkGroupID);
    // Any look that is not the new one is kept, however faint: the Look section shows it.
    if (look != ClipLook {})
        writer.set("look", look);
    writer.setOptional("mediaID", mediaID);
    writer.setOptional("parentID", parentID);
    writer.setOptional("shapeStyle", shapeStyle);
    writer.set("sourceIn", sourceIn);
    writer.setOptional("sourceOut", sourceOut);
    writer.set("speed", speed);
    writer.set("start", start);
    writer.setOptional("textStyle", textStyle);
    writer.set("track", track);
    writer.set("transform", transform);
    writer.set("volume", volume);
}

QJsonObject TimelineClip::toJson() const { return jsonObjectOf(*this); }

} // namespace velotrine
