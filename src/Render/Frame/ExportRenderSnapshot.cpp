#include "Render/Frame/ExportRenderSnapshot.h"

#include "Core/Export/ExportPixelSize.h"
#include "Core/Media/MediaImportService.h"
#include "Core/Models/VelotrineProject.h"
#include "Core/Timeline/OverlayPlaybackSlot.h"
#include "Core/Timeline/TimelineClipIndex.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <type_traits>
#include <vector>

namespace velotrine {

namespace {

using Kind = MediaImportService::Kind;

bool isMainScreenClip(const TimelineClip& clip)
{
    return clip.track == TrackKind::screen && clip.layerIndex == 0 && clip.kind != ClipKind::group;
}

// The clips by layer, stable, as references: sorting copies of every clip cost most of a
// snapshot's making (the canvas makes one per live step).
std::vector<std::reference_wrapper<const TimelineClip>> layerOrder(const QList<TimelineClip>& clips)
{
    std::vector<std::reference_wrapper<const TimelineClip>> sorted(clips.cbegin(), clips.cend());
    std::stable_sort(sorted.begin(), sorted.end(),
        [](const TimelineClip& a, const TimelineClip& b) { return a.layerIndex < b.layerIndex; });
    return sorted;
}

// The clip's media entry when it exists and its file is of the required kind.
const MediaReference* usableMedia(const TimelineClip& clip, const QList<MediaReference>& media, Kind required)
{
    const MediaReference* found = findMedia(media, clip.mediaID);
    return found && MediaImportService::classify(found->relativePath) == required ? found : nullptr;
}

// The fields every export item copies from its clip: identity, group, span and pose.
template <typename Item> Item itemFromClip(const TimelineClip& clip)
{
    Item item;
    item.clipID = clip.id;
    item.parentID = clip.parentID;
    item.start = clip.start.seconds;
    item.end = clip.endSeconds();
    item.transform = clip.transform;
    item.keyframes = clip.keyframes;
    item.autoAnimate = clip.autoAnimate;
    return item;
}

CameraExportItem cameraItem(const TimelineClip& clip, const QString& relativePath, TrackKind track, double motionStart,
    double motionEnd, int compositionTrackID, const VideoFrameOrientation::Affine& preferredTransform)
{
    CameraExportItem item = itemFromClip<CameraExportItem>(clip);
    item.relativePath = relativePath;
    item.sourceIn = clip.sourceIn.seconds;
    item.speed = clip.speed;
    item.isReversed = clip.isReversed;
    item.holdsFrame = clip.kind == ClipKind::freezeFrame;
    item.motionStart = motionStart;
    item.motionEnd = motionEnd;
    item.track = track;
    item.compositionTrackID = compositionTrackID;
    item.preferredTransform = preferredTransform;
    item.look = clip.look;
    return item;
}

CameraExportItem cameraItem(const TimelineClip& clip, const MediaReference& media, TrackKind track, double motionStart,
    double motionEnd, const QHash<QUuid, int>& overlayTrackIDs,
    const QHash<QString, VideoFrameOrientation::Affine>& overlayPreferredTransforms)
{
    return cameraItem(clip, media.relativePath, track, motionStart, motionEnd, overlayTrackIDs.value(clip.id, 0),
        overlayPreferredTransforms.value(media.relativePath, VideoFrameOrientation::Affine::identity()));
}

OverlayExportItem overlayItem(const TimelineClip& clip, const QString& relativePath)
{
    OverlayExportItem item = itemFromClip<OverlayExportItem>(clip);
    item.relativePath = relativePath;
    item.track = clip.track;
    item.look = clip.look;
    return item;
}

TextExportItem textItem(const TimelineClip& clip)
{
    TextExportItem item = itemFromClip<TextExportItem>(clip);
    item.kind = clip.kind;
    if (clip.textStyle)
        item.style = *clip.textStyle;
    else if (clip.kind == ClipKind::caption)
        item.style = TextClipStyle::subtitleDefault(QStringLiteral("Subtitle"));
    else
        item.style = TextClipStyle::titleDefault(QStringLiteral("Title"));
    item.track = clip.track;
    return item;
}

ShapeExportItem shapeItem(const TimelineClip& clip)
{
    ShapeExportItem item = itemFromClip<ShapeExportItem>(clip);
    item.style = clip.shapeStyle.value_or(ShapeClipStyle::solid(ShapeClipStyle::Kind::roundedRectangle));
    item.track = clip.track;
    return item;
}

// Rebuilds the item of the clip's id at its place in `items` (-1: the list holds none) from the
// old item; false when the place holds another clip's item. Only the list holding it is copied
// (it is shared with the snapshot changed).
template <typename Item, typename Make>
bool replaceItem(QList<Item>& items, const QUuid& id, qsizetype place, Make&& make)
{
    if (place < 0)
        return true;
    const QList<Item>& read = items;
    if (place >= read.size() || read[place].clipID != id)
        return false;
    items[place] = make(read[place]);
    return true;
}

template <typename Item> bool holds(const QList<Item>& items, const QUuid& id)
{
    return std::any_of(items.begin(), items.end(), [&](const auto& item) {
        if constexpr (std::is_same_v<Item, TimelineClip>)
            return item.id == id;
        else
            return item.clipID == id;
    });
}

} // namespace

double CameraExportItem::sourceSeconds(double time) const
{
    if (holdsFrame)
        return sourceIn;
    const double span = std::max(end - start, 0.001);
    double local = std::clamp(time - start, 0.0, span);
    if (isReversed)
        local = span - local;
    return sourceIn + std::max(speed, 0.05) * local;
}

double ExportRenderSnapshot::maxSourceEdgeFor(
    const QSizeF& renderSize, const QList<ZoomBlock>& activeZooms, ExportSettings::QualityProfile quality)
{
    const bool web = quality == ExportSettings::QualityProfile::web;
    const double longEdge = std::max(renderSize.width(), renderSize.height());
    const double floor = web ? 640 : 720;
    double factor = 1;
    if (!activeZooms.isEmpty()) {
        double peak = 0;
        for (const ZoomBlock& zoom : activeZooms)
            peak = std::max(peak, 1 + 1.35 * std::max(zoom.strength, 0.05));
        factor = web ? 1.25 : std::clamp(peak, 1.15, 1.85);
    }
    return std::max(floor, factor * longEdge);
}

ExportRenderSnapshot ExportRenderSnapshot::make(const VelotrineProject& project, const QString& packageURL,
    const QSizeF& renderSize, int sourceTrackID, const VideoFrameOrientation::Affine& screenPreferredTransform,
    const QHash<QUuid, int>& overlayTrackIDs,
    const QHash<QString, VideoFrameOrientation::Affine>& overlayPreferredTransforms,
    ExportSettings::QualityProfile quality, double frameRate)
{
    const TimelineDocument& timeline = project.timeline;
    const TimelineDocument::ClipIndex index = timeline.clipIndex();
    const auto hidden = [&](const TimelineClip& clip) { return timeline.isClipHidden(clip, index); };

    ExportRenderSnapshot s;
    s.renderSize = renderSize;
    s.canvas = project.canvas;
    s.captureAspect = QSizeF(ExportEncoder::capturePlateSize(project));

    const std::vector<std::reference_wrapper<const TimelineClip>> layered = layerOrder(timeline.clips);

    for (const TimelineClip& clip : layered) {
        if (clip.kind == ClipKind::caption || clip.kind == ClipKind::title || clip.textStyle || hidden(clip))
            continue;
        // A main screen clip showing a picture is the screen plate, drawn at the screen lane;
        // as an overlay too it would cover the plate and its transitions.
        if (isMainScreenClip(clip))
            continue;
        const MediaReference* media = usableMedia(clip, project.media, Kind::image);
        if (!media)
            continue;
        s.overlays.append(overlayItem(clip, media->relativePath));
    }

    for (const TimelineClip& clip : layered) {
        if (!clip.drawsText() || hidden(clip))
            continue;
        s.textOverlays.append(textItem(clip));
    }

    for (const TimelineClip& clip : layered) {
        if (!clip.isShapeLike() || hidden(clip))
            continue;
        s.shapeOverlays.append(shapeItem(clip));
    }

    QList<TimelineClip> webcamClips;
    for (const TimelineClip& clip : timeline.clips) {
        const bool onCamera = clip.track == TrackKind::camera && clip.kind != ClipKind::group;
        const bool cameraElsewhere = clip.track != TrackKind::camera && clip.kind == ClipKind::cameraVideo;
        if ((onCamera || cameraElsewhere) && clip.mediaID && !hidden(clip))
            webcamClips.append(clip);
    }
    for (const TimelineClip& clip : webcamClips) {
        const MediaReference* media = usableMedia(clip, project.media, Kind::video);
        if (!media)
            continue;
        const auto [motionStart, motionEnd] = OverlayPlaybackSlot::continuousMotionSpan(clip, webcamClips);
        s.cameraOverlays.append(cameraItem(
            clip, *media, TrackKind::camera, motionStart, motionEnd, overlayTrackIDs, overlayPreferredTransforms));
    }

    for (const TimelineClip& clip : layered) {
        if (!clip.isPictureOverlayVideo() || hidden(clip))
            continue;
        const MediaReference* media = usableMedia(clip, project.media, Kind::video);
        if (!media)
            continue;
        s.videoOverlays.append(cameraItem(clip, *media, clip.track, clip.start.seconds, clip.endSeconds(),
            overlayTrackIDs, overlayPreferredTransforms));
    }

    s.zooms = timeline.activeZooms();
    for (const TimelineClip& clip : timeline.clips) {
        if (isMainScreenClip(clip) && !hidden(clip))
            s.screenClips.append(clip);
    }

    s.keyDisplay = project.keyDisplay;
    if (timeline.hiddenTracks.contains(TrackKind::keyDisplay))
        s.keyDisplay.visible = false;

    s.visualStackOrder = timeline.resolvedVisualStackOrder();
    for (const MediaReference& entry : project.media) {
        if (!s.mediaRelativePaths.contains(entry.id))
            s.mediaRelativePaths.insert(entry.id, entry.relativePath);
    }
    if (project.canvas.backgroundMediaID) {
        const auto found = std::find_if(project.media.begin(), project.media.end(),
            [&](const MediaReference& entry) { return entry.id == *project.canvas.backgroundMediaID; });
        if (found != project.media.end()) {
            s.backgroundMediaRelativePath = found->relativePath;
            s.backgroundMediaDuration = found->duration ? found->duration->seconds : 0;
        }
    }

    s.maxSourceEdge = maxSourceEdgeFor(renderSize, s.zooms, quality);
    const bool lossless = quality == ExportSettings::QualityProfile::lossless;
    s.zoomFollowStrength = std::clamp(project.smartZoom.followStrength, 0.15, 1.0);
    s.zoomPanSpeed = project.smartZoom.panSpeed;
    s.zoomSafeZoneFraction = project.smartZoom.safeZoneFraction;
    s.sampleFrameRate = std::clamp(frameRate, 12.0, 120.0);
    s.skipLanczosDownscale = !lossless;
    s.reuseStaticFreezeFrames = !lossless;
    s.drawCursorOverlay = project.cursor.visible;
    s.exportQuality = quality;
    s.timelineClips = timeline.clips;
    s.clipPositions = ClipPositions(s);
    s.transitions = timeline.transitions;
    s.webcam = project.webcam;
    s.interactions = project.interactions;
    s.cursor = project.cursor;
    s.packageURL = packageURL;
    s.sourceTrackID = sourceTrackID;
    s.screenPreferredTransform = screenPreferredTransform;
    return s;
}

std::optional<ExportRenderSnapshot> ExportRenderSnapshot::withClipsChanged(
    const QList<TimelineClip>& clips, const QList<qsizetype>& changed) const
{
    // Each changed clip's items are found at their places: with unique ids, one in each list.
    if (clips.size() != timelineClips.size() || !clipPositions.placesItemsOf(*this) || clipPositions.hasRepeatedIDs())
        return std::nullopt;
    ExportRenderSnapshot s = *this;
    for (const qsizetype i : changed) {
        if (i < 0 || i >= clips.size())
            return std::nullopt;
        const TimelineClip& clip = clips[i];
        // The screen clips and a webcam's run are timeline-wide: those are made again.
        // What the index reads decides which lists an item joins, where in layer order, whether it
        // is hidden (its lane and groups) and a webcam's run: only the items' contents differ.
        if (!TimelineClipIndex::indexesAlike(timelineClips[i], clip) || holds(screenClips, clip.id)
            || holds(cameraOverlays, clip.id))
            return std::nullopt;
        const ClipPositions::Places places = clipPositions.places(clip.id);
        const bool replaced = replaceItem(s.overlays, clip.id, places.image,
                                  [&](const OverlayExportItem& was) { return overlayItem(clip, was.relativePath); })
            && replaceItem(s.textOverlays, clip.id, places.text, [&](const TextExportItem&) { return textItem(clip); })
            && replaceItem(
                s.shapeOverlays, clip.id, places.shape, [&](const ShapeExportItem&) { return shapeItem(clip); })
            && replaceItem(s.videoOverlays, clip.id, places.video, [&](const CameraExportItem& was) {
                   return cameraItem(clip, was.relativePath, was.track, clip.start.seconds, clip.endSeconds(),
                       was.compositionTrackID, was.preferredTransform);
               });
        if (!replaced)
            return std::nullopt;
    }
    s.timelineClips = clips;
    const std::optional<ClipPositions> positions = clipPositions.rebased(*this, s);
    if (!positions)
        return std::nullopt;
    s.clipPositions = *positions;
    return s;
}

} // namespace velotrine
