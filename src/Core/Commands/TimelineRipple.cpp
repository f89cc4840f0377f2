#include "Core/Commands/TimelineRipple.h"

#include "Core/Commands/CommandSupport.h"
#include "Core/Models/CompoundLayer.h"
#include "Core/Models/MainLinkage.h"
#include "Core/Models/VelotrineProject.h"
#include "Core/Timeline/TimelineZoomRemapper.h"
#include "Core/Timeline/ZoomLayout.h"

#include <algorithm>
#include <cmath>

namespace velotrine::TimelineRipple {

namespace {

using CommandSupport::kBoundarySlack;
using CommandSupport::kEdgeSlack;
using CommandSupport::kLeastChange;

constexpr double kShortestZoom = 0.2;
constexpr double kLeastAdvance = 0.001;

MediaRange rangeOf(double start, double end) { return MediaRange { MediaTime(start), MediaTime(end) }; }

bool onLane(const TimelineClip& clip, TrackKind track, std::optional<std::int64_t> layerIndex)
{
    return clip.track == track && (!layerIndex || clip.layerIndex == *layerIndex);
}

// The positions of the lane's top-level clips, by start (stable).
QList<qsizetype> lanePositions(
    const QList<TimelineClip>& clips, TrackKind track, std::optional<std::int64_t> layerIndex)
{
    QList<qsizetype> positions;
    for (qsizetype i = 0; i < clips.size(); ++i) {
        if (!clips[i].parentID && onLane(clips[i], track, layerIndex))
            positions.append(i);
    }
    std::stable_sort(positions.begin(), positions.end(),
        [&](qsizetype a, qsizetype b) { return clips[a].start.seconds < clips[b].start.seconds; });
    return positions;
}

void moveTo(VelotrineProject& project, qsizetype i, double start)
{
    TimelineClip& clip = project.timeline.clips[i];
    const double shift = start - clip.start.seconds;
    clip.start = MediaTime(start);
    if (clip.kind == ClipKind::group)
        CompoundLayer::shiftDescendants(clip.id, shift, project.timeline);
}

// The layers used by the track's top-level clips, ascending.
std::set<std::int64_t> topLevelLayers(const QList<TimelineClip>& clips, TrackKind track)
{
    std::set<std::int64_t> layers;
    for (const TimelineClip& clip : clips) {
        if (!clip.parentID && clip.track == track)
            layers.insert(clip.layerIndex);
    }
    return layers;
}

enum class LaneWork { pack, closeGaps };

void perLayer(VelotrineProject& project, TrackKind track, LaneWork work)
{
    for (std::int64_t layer : topLevelLayers(project.timeline.clips, track)) {
        if (work == LaneWork::pack)
            packLaneFully(project, track, layer);
        else
            closeInterClipGaps(project, track, layer);
    }
}

void asOneLane(VelotrineProject& project, TrackKind track, LaneWork work)
{
    if (work == LaneWork::pack)
        packLaneFully(project, track, std::nullopt);
    else
        closeInterClipGaps(project, track, std::nullopt);
}

} // namespace

void collapseZooms(VelotrineProject& project, double s, double d)
{
    QList<ZoomBlock>& zooms = project.timeline.zooms;
    if (!(d > kLeastChange) || zooms.isEmpty())
        return;
    const double e = s + d;
    QList<ZoomBlock> kept;
    kept.reserve(zooms.size());
    for (ZoomBlock zoom : std::as_const(zooms)) {
        const double a = zoom.range.start.seconds;
        const double b = zoom.range.end.seconds;
        if (a >= e - kEdgeSlack) {
            const double start = std::max(0.0, a - d);
            zoom.range = rangeOf(start, start + (b - a));
        } else if (b <= s + kEdgeSlack) {
        } else if (a >= s - kEdgeSlack && b <= e + kEdgeSlack) {
            continue;
        } else if (a < s && b > s) {
            if (s - a < kShortestZoom)
                continue;
            zoom.range = rangeOf(a, s);
        } else if (a < e && b > e) {
            if (b - e < kShortestZoom)
                continue;
            zoom.range = rangeOf(s, s + (b - e));
        } else {
            continue;
        }
        kept.append(zoom);
    }
    CommandSupport::sortZoomsByStart(kept);
    zooms = std::move(kept);
}

void collapseZooms(VelotrineProject& project, const QList<Span>& removedSpans)
{
    QList<Span> spans = removedSpans;
    std::stable_sort(spans.begin(), spans.end(), [](const Span& a, const Span& b) { return a.start > b.start; });
    for (const Span& span : std::as_const(spans))
        collapseZooms(project, span.start, span.duration);
    project.timeline.zooms = ZoomLayout::resolveOverlaps(project.timeline.zooms, true);
}

namespace {

// The span each chosen primary main picture gives, in clip order.
template <typename SpanOf>
QList<Span> screenSpans(const VelotrineProject& project, const QSet<QUuid>& clipIDs, SpanOf&& spanOf)
{
    QList<Span> spans;
    for (const TimelineClip& clip : project.timeline.clips) {
        if (!clipIDs.contains(clip.id) || !clip.isPrimaryMainPicture())
            continue;
        if (const std::optional<Span> span = spanOf(clip.start.seconds, clip.endSeconds()))
            spans.append(*span);
    }
    return spans;
}

} // namespace

QList<Span> removedScreenSpansBeforePlayhead(const VelotrineProject& project, const QSet<QUuid>& clipIDs, double t)
{
    return screenSpans(project, clipIDs, [t](double s, double e) -> std::optional<Span> {
        if (t + kBoundarySlack >= e)
            return Span { s, e - s };
        if (t - kBoundarySlack > s && t + kBoundarySlack < e)
            return Span { s, t - s };
        return std::nullopt;
    });
}

QList<Span> removedScreenSpansAfterPlayhead(const VelotrineProject& project, const QSet<QUuid>& clipIDs, double t)
{
    return screenSpans(project, clipIDs, [t](double s, double e) -> std::optional<Span> {
        if (t - kBoundarySlack <= s)
            return Span { s, e - s };
        if (t - kBoundarySlack > s && t + kBoundarySlack < e)
            return Span { t, e - t };
        return std::nullopt;
    });
}

void closeGapsAfterLaneEdit(VelotrineProject& project, const std::set<TrackKind>& tracks,
    const std::set<TrackKind>& followMainTracks, bool skipZoomRehost)
{
    if (tracks.empty())
        return;
    QList<TimelineClip> oldScreen = CommandSupport::primaryMainPictures(project.timeline.clips);
    CommandSupport::sortClipsByStart(oldScreen);

    const bool screenEdited = tracks.count(TrackKind::screen) > 0;
    std::set<TrackKind> work = tracks;
    if (screenEdited) {
        for (TrackKind companion :
            { TrackKind::camera, TrackKind::microphone, TrackKind::systemAudio, TrackKind::interactionSounds })
            work.insert(companion);
        for (TrackKind follower : followMainTracks) {
            if (!isRecordedTrack(follower))
                work.erase(follower);
        }
    }
    for (TrackKind track : work) {
        if (track == TrackKind::screen) {
            for (std::int64_t layer : topLevelLayers(project.timeline.clips, TrackKind::screen)) {
                if (layer == 0)
                    packLaneFully(project, TrackKind::screen, 0);
                else
                    closeInterClipGaps(project, TrackKind::screen, layer);
            }
        } else if (screenEdited) {
            switch (track) {
            case TrackKind::microphone:
            case TrackKind::systemAudio:
            case TrackKind::interactionSounds:
                perLayer(project, track, LaneWork::pack);
                break;
            case TrackKind::camera:
                asOneLane(project, track, LaneWork::pack);
                break;
            default:
                if (supportsMultipleLanes(track))
                    perLayer(project, track, LaneWork::closeGaps);
                else
                    asOneLane(project, track, LaneWork::closeGaps);
                break;
            }
        } else if (supportsMultipleLanes(track)) {
            perLayer(project, track, LaneWork::closeGaps);
        } else {
            asOneLane(project, track, LaneWork::closeGaps);
        }
    }
    if (screenEdited && !skipZoomRehost) {
        TimelineZoomRemapper::rehostToScreenClips(project, oldScreen);
        if (!followMainTracks.empty())
            MainLinkage::rehostCompanions(project, oldScreen, followMainTracks);
    }
    CommandSupport::sortClipsByStart(project.timeline.clips);
}

void closeInterClipGaps(VelotrineProject& project, TrackKind track, std::optional<std::int64_t> layerIndex)
{
    const QList<qsizetype> lane = lanePositions(project.timeline.clips, track, layerIndex);
    for (qsizetype n = 1; n < lane.size(); ++n) {
        const TimelineClip& previous = project.timeline.clips[lane[n - 1]];
        const double end = previous.endSeconds();
        if (project.timeline.clips[lane[n]].start.seconds > end + kEdgeSlack)
            moveTo(project, lane[n], end);
    }
}

void packLaneFully(VelotrineProject& project, TrackKind track, std::optional<std::int64_t> layerIndex)
{
    double cursor = 0;
    for (qsizetype i : lanePositions(project.timeline.clips, track, layerIndex)) {
        moveTo(project, i, cursor);
        cursor += std::max(project.timeline.clips[i].duration.seconds, kLeastAdvance);
    }
}

void shiftLaneLeft(
    VelotrineProject& project, TrackKind track, std::optional<std::int64_t> layerIndex, double from, double duration)
{
    if (!(std::abs(duration) > kLeastChange))
        return;
    for (TimelineClip& clip : project.timeline.clips) {
        if (onLane(clip, track, layerIndex) && clip.start.seconds >= from - kEdgeSlack)
            clip.start = MediaTime(std::max(0.0, clip.start.seconds - duration));
    }
}

} // namespace velotrine::TimelineRipple
