#include "Core/Media/MediaPlacementPlan.h"

#include "Core/Media/MediaPlacement.h"
#include "Core/Models/VelotrineProject.h"
#include "Core/Timeline/PlayheadPlacement.h"

#include <QHash>

#include <algorithm>
#include <cmath>

namespace velotrine::MediaPlacementPlan {

namespace {

// Aspects within this fraction of each other leave the canvas as it is.
constexpr double kAspectTolerance = 0.12;
constexpr double kSmallestAspectDivisor = 0.05;

// The span of the open room (the whole timeline at the top level). Its clips are those
// whose parent is the room; they are read in place, as copying 2,000 clips costs more than
// placing 200.
struct PlacementScope {
    double start = 0;
    double end = 0;
};

PlacementScope placementScope(const VelotrineProject& project, const std::optional<QUuid>& room)
{
    PlacementScope scope;
    scope.end = project.timeline.duration().seconds;
    if (room)
        for (const TimelineClip& clip : project.timeline.clips)
            if (clip.id == *room) {
                scope.start = clip.start.seconds;
                scope.end = scope.start + clip.duration.seconds;
                break;
            }
    return scope;
}

// The tracks whose new clips take a lane of their own.
std::int64_t roundedSide(double value) { return std::max<std::int64_t>(2, std::llround(value)); }

} // namespace

double snappedInsertTime(const VelotrineProject* project, double requested, std::optional<TrackKind> track,
    const std::optional<QUuid>& room, bool snapEnabled, double timelineZoom)
{
    if (!project)
        return std::max(requested, 0.0);
    const PlacementScope scope = placementScope(*project, room);
    if (!snapEnabled)
        return std::max(requested, scope.start);
    // Both take only top-level clips: inside a room the time is only clamped.
    const QList<TimelineClip> none;
    const QList<TimelineClip>& clips = room ? none : project->timeline.clips;
    return PlayheadPlacement::resolveInsert(requested,
        PlayheadPlacement::trackRanges(track.value_or(TrackKind::screen), clips),
        PlayheadPlacement::ranges(clips, project->timeline), scope.start, scope.end, timelineZoom);
}

double canvasAspect(const CanvasSettings* canvas)
{
    if (!canvas)
        return 1920.0 / 1080.0;
    const std::int64_t width = canvas->width;
    const std::int64_t height = canvas->height;
    return double(width < 2 ? 1 : width) / double(height < 2 ? 1 : height);
}

std::optional<CanvasSettings> matchedCanvas(const CanvasSettings& canvas, std::int64_t width, std::int64_t height)
{
    const std::int64_t cw = canvas.width;
    const std::int64_t ch = canvas.height;
    const double canvasRatio = double(cw > 0 ? cw : 1) / double(ch >= 2 ? ch : 1);
    const double mediaRatio = double(width) / double(height >= 2 ? height : 1);
    const bool orientationDiffers = (width < height) != (cw < ch);
    const double difference = std::abs(mediaRatio - canvasRatio)
        / (canvasRatio <= kSmallestAspectDivisor ? kSmallestAspectDivisor : canvasRatio);
    if (!orientationDiffers && difference <= kAspectTolerance)
        return std::nullopt;
    const double longEdge = double(std::max(cw, ch));
    CanvasSettings resized = canvas;
    if (width < height) {
        resized.height = std::int64_t(longEdge);
        resized.width = roundedSide(mediaRatio * longEdge);
    } else {
        resized.width = std::int64_t(longEdge);
        resized.height = roundedSide(longEdge / mediaRatio);
    }
    if (resized.width == canvas.width && resized.height == canvas.height)
        return std::nullopt;
    return resized;
}

LayerTransform canvasPose(const MediaReference& media, double aspect, double x, double y)
{
    // The fitted pose at full size already has the rounded, covering, locked box.
    LayerTransform pose = MediaImportService::picturePose(&media, aspect, 1.0);
    pose.x = x;
    pose.y = y;
    return pose;
}

QList<Item> existingItems(const VelotrineProject& project, const QList<QUuid>& ids)
{
    QList<Item> items;
    for (const QUuid& id : ids) {
        const auto entry = std::find_if(project.media.cbegin(), project.media.cend(),
            [&id](const MediaReference& media) { return media.id == id; });
        if (entry == project.media.cend())
            continue;
        const std::optional<MediaImportService::Kind> kind = MediaImportService::classify(entry->relativePath);
        if (!kind)
            continue;
        items.append({ *entry, *kind });
    }
    return items;
}

Plan plan(const VelotrineProject& project, const QList<Item>& items, const Request& request, Variant variant)
{
    using Kind = MediaImportService::Kind;
    Plan made;
    // What the items ask of the scope, read once and kept up to date as clips are placed:
    // the main pictures for the overlap test and the highest lane of each track.
    QList<TimelineClip> mainPictures;
    QHash<TrackKind, std::int64_t> nextLane;
    const auto take = [&mainPictures, &nextLane](const TimelineClip& clip) {
        if (clip.track == TrackKind::screen && clip.layerIndex == 0 && clip.kind != ClipKind::group)
            mainPictures.append(clip);
        std::int64_t& next = nextLane[clip.track];
        next = std::max(next, clip.layerIndex + 1);
    };
    for (const TimelineClip& clip : project.timeline.clips)
        if (clip.parentID == request.room)
            take(clip);
    double start = snappedInsertTime(
        &project, request.at, request.track, request.room, request.snapEnabled, request.timelineZoom);
    CanvasSettings canvas = project.canvas;
    for (const Item& item : items) {
        const TrackKind track
            = MediaImportService::resolvePlacementTrack(item.kind, request.track, !mainPictures.isEmpty());
        if (item.kind == Kind::video && track == TrackKind::screen && mainPictures.isEmpty()
            && item.media.width.value_or(0) >= 2 && item.media.height.value_or(0) >= 2)
            if (const std::optional<CanvasSettings> resized
                = matchedCanvas(canvas, *item.media.width, *item.media.height)) {
                canvas = *resized;
                made.canvas = canvas;
            }
        const double aspect = canvasAspect(&canvas);
        std::optional<TimelineClip> clip = MediaImportService::makeClip(item.media, track, MediaTime(start), aspect);
        if (!clip)
            continue;
        const bool picture = item.kind == Kind::image || item.kind == Kind::video;
        if (variant == Variant::imported && request.canvasX && request.canvasY
            && (item.kind == Kind::image || track == TrackKind::images || track == TrackKind::overlays))
            clip->transform = canvasPose(item.media, aspect, *request.canvasX, *request.canvasY);

        if (supportsMultipleLanes(track)) {
            const std::int64_t next = nextLane.value(track, 0);
            if (track != TrackKind::screen) {
                clip->layerIndex = item.kind == Kind::audio && request.layerIndex ? *request.layerIndex : next;
            } else if (request.layerIndex && *request.layerIndex > 0) {
                clip->layerIndex = *request.layerIndex;
            } else if (item.kind == Kind::audio) {
                clip->layerIndex = 0;
            } else if (MediaImportService::overlapsPrimaryMain(
                           mainPictures, clip->start.seconds, clip->duration.seconds)) {
                clip->layerIndex = std::max<std::int64_t>(next, 1);
            } else {
                clip->layerIndex = 0;
            }
            MediaImportService::styleAsExtraMainView(*clip, &item.media, item.kind, aspect);
        }
        if (variant == Variant::existing && picture)
            clip->transform
                = canvasPose(item.media, aspect, request.canvasX.value_or(0.5), request.canvasY.value_or(0.5));
        clip->parentID = request.room;
        take(*clip);
        start += clip->duration.seconds;
        made.clips.append(std::move(*clip));
    }
    return made;
}

std::optional<double> clampedPlayhead(double playhead, double timelineDuration)
{
    if (!(playhead > timelineDuration))
        return std::nullopt;
    return std::max(0.0, timelineDuration - kPlayheadEndMargin);
}

} // namespace velotrine::MediaPlacementPlan
