#include "Core/Timeline/TimelineZoomRemapper.h"

#include "Core/Models/CompoundLayer.h"
#include "Core/Models/VelotrineProject.h"

#include <QHash>

#include <algorithm>
#include <cmath>
#include <vector>

namespace velotrine::TimelineZoomRemapper {

namespace {

constexpr double kMatchTolerance = 0.001; // a block on an old clip; a start that did not move
constexpr double kNoDuration = 0.0001;
constexpr double kMinimumZoomLength = 0.2;
constexpr double kRemapEdgeTolerance = 0.0005;
constexpr double kAbutTolerance = 0.0001;
constexpr double kMinimumSpeed = 0.05;

MediaRange rangeOf(double start, double end) { return MediaRange { MediaTime(start), MediaTime(end) }; }

double effectiveSpeed(const TimelineClip& clip) { return std::max(clip.speed, kMinimumSpeed); }

// The recorded moment `clip` shows at a timeline time, read on past its edges.
double recordedMomentAt(const TimelineClip& clip, double timelineSeconds)
{
    const double local = timelineSeconds - clip.start.seconds;
    const double offset = clip.isReversed ? clip.duration.seconds - local : local;
    return clip.sourceIn.seconds + effectiveSpeed(clip) * offset;
}

// Where on the timeline `clip` shows a recorded moment, kept inside the clip's span.
double timelineMomentShowing(const TimelineClip& clip, double sourceSeconds)
{
    const double offset = (sourceSeconds - clip.sourceIn.seconds) / effectiveSpeed(clip);
    const double local = clip.isReversed ? clip.duration.seconds - offset : offset;
    return clip.start.seconds + std::clamp(local, 0.0, clip.duration.seconds);
}

void storeSortedByStart(TimelineDocument& timeline, QList<ZoomBlock> zooms)
{
    std::stable_sort(zooms.begin(), zooms.end(),
        [](const ZoomBlock& a, const ZoomBlock& b) { return a.range.start.seconds < b.range.start.seconds; });
    timeline.zooms = std::move(zooms);
}

} // namespace

void rehostToScreenClips(TimelineDocument& timeline, const QList<TimelineClip>& oldScreen)
{
    QHash<QUuid, TimelineClip> newScreen;
    for (const TimelineClip& clip : timeline.clips) {
        if (clip.isPrimaryMainPicture() && !newScreen.contains(clip.id))
            newScreen.insert(clip.id, clip);
    }
    if (oldScreen.isEmpty()) {
        if (newScreen.isEmpty())
            timeline.zooms.clear();
        return;
    }

    QList<ZoomBlock> kept;
    kept.reserve(timeline.zooms.size());
    for (ZoomBlock zoom : std::as_const(timeline.zooms)) {
        const double zs = zoom.range.start.seconds;
        const double ze = zoom.range.end.seconds;
        const auto host = std::find_if(oldScreen.begin(), oldScreen.end(), [zs](const TimelineClip& clip) {
            return clip.start.seconds - kMatchTolerance <= zs && zs < clip.endSeconds() + kMatchTolerance;
        });
        const auto current = host != oldScreen.end() ? newScreen.constFind(host->id) : newScreen.constEnd();
        if (current != newScreen.constEnd() && host->duration.seconds > kNoDuration) {
            const TimelineClip& now = *current;
            double start = 0;
            double end = 0;
            if (now.kind != ClipKind::freezeFrame) {
                // Trims keep the footage aligned: each end stays on the recorded moment it
                // showed, cut to the clip (a moment trimmed away lands on the clip's edge).
                const double first = timelineMomentShowing(now, recordedMomentAt(*host, zs));
                const double last = timelineMomentShowing(now, recordedMomentAt(*host, ze));
                start = std::min(first, last);
                end = std::max(first, last);
            } else if (std::abs(now.start.seconds - host->start.seconds) < kMatchTolerance
                && now.duration.seconds <= host->duration.seconds + kMatchTolerance) {
                // A still shows one moment: trimmed at its end, or not at all, the block keeps
                // its times, cut to the clip.
                start = std::max(zs, now.start.seconds);
                end = std::min(ze, now.endSeconds());
            } else {
                const double ratio = now.duration.seconds / host->duration.seconds;
                start = now.start.seconds + ratio * (zs - host->start.seconds);
                end = now.start.seconds + ratio * (ze - host->start.seconds);
            }
            if (end - start >= kMinimumZoomLength) {
                zoom.range = rangeOf(start, end);
                kept.append(zoom);
            }
            continue;
        }
        // No living host: the block goes to the next old clip at or after it, if that remains.
        const auto next = std::find_if(
            oldScreen.begin(), oldScreen.end(), [zs](const TimelineClip& clip) { return clip.start.seconds >= zs; });
        if (next == oldScreen.end())
            continue;
        const auto moved = newScreen.constFind(next->id);
        if (moved == newScreen.constEnd())
            continue;
        zoom.range = rangeOf(moved->start.seconds, moved->start.seconds + (ze - zs));
        kept.append(zoom);
    }
    storeSortedByStart(timeline, std::move(kept));
}

void remapForDurationChange(
    TimelineDocument& timeline, double clipStartSeconds, double oldDurationSeconds, double newDurationSeconds)
{
    const double s = clipStartSeconds;
    const double oldDuration = oldDurationSeconds;
    const double newDuration = newDurationSeconds;
    if (!(oldDuration > kNoDuration) || !(std::abs(newDuration - oldDuration) > kNoDuration))
        return;
    const double oldEnd = s + oldDuration;
    const double newEnd = s + newDuration;
    const double ratio = newDuration / oldDuration;
    const auto mapEnd = [&](double t) {
        if (t <= s)
            return t;
        return t >= oldEnd ? t - oldEnd + newEnd : s + (t - s) * ratio;
    };

    QList<ZoomBlock> kept;
    kept.reserve(timeline.zooms.size());
    for (ZoomBlock zoom : std::as_const(timeline.zooms)) {
        const double v = zoom.range.start.seconds;
        const double w = zoom.range.end.seconds;
        if (v >= oldEnd - kRemapEdgeTolerance) {
            const double start = std::max(v + (newDuration - oldDuration), 0.0);
            zoom.range = rangeOf(start, start + (w - v));
            kept.append(zoom);
        } else if (w <= s + kRemapEdgeTolerance) {
            kept.append(zoom);
        } else {
            const double start = mapEnd(v);
            const double end = mapEnd(w);
            if (end - start >= kMinimumZoomLength) {
                zoom.range = rangeOf(start, end);
                kept.append(zoom);
            }
        }
    }
    storeSortedByStart(timeline, std::move(kept));
}

void abutClips(TimelineDocument& timeline, TrackKind track, std::optional<std::int64_t> layerIndex,
    double epsilonSeconds, AbutMode mode)
{
    // Read through the const list, written only where a clip moves: a shared list detaches
    // (a copy of every clip) on the first write.
    const QList<TimelineClip>& clips = std::as_const(timeline.clips);
    std::vector<qsizetype> lane;
    for (qsizetype i = 0; i < clips.size(); ++i) {
        const TimelineClip& clip = clips[i];
        if (clip.track == track && !clip.parentID && (!layerIndex || clip.layerIndex == *layerIndex))
            lane.push_back(i);
    }
    if (lane.size() < 2)
        return;
    std::stable_sort(lane.begin(), lane.end(),
        [&clips](qsizetype a, qsizetype b) { return clips[a].start.seconds < clips[b].start.seconds; });

    for (std::size_t k = 1; k < lane.size(); ++k) {
        const double previousEnd = clips[lane[k - 1]].endSeconds();
        const double diff = clips[lane[k]].start.seconds - previousEnd;
        bool moves = false;
        switch (mode) {
        case AbutMode::gapsOnly:
            moves = diff > kAbutTolerance && diff <= epsilonSeconds;
            break;
        case AbutMode::overlapsOnly:
            moves = diff < -kAbutTolerance;
            break;
        case AbutMode::closeGapsAndOverlaps:
            moves = diff <= epsilonSeconds;
            break;
        }
        const double newStart = previousEnd < 0 ? 0 : previousEnd;
        if (!moves || newStart == clips[lane[k]].start.seconds)
            continue;
        TimelineClip& clip = timeline.clips[lane[k]];
        const double delta = newStart - clip.start.seconds;
        clip.start = MediaTime(newStart);
        if (clip.kind == ClipKind::group) {
            const QUuid groupID = clip.id; // the reference may not survive the shift
            CompoundLayer::shiftDescendants(groupID, delta, timeline);
        }
    }
}

void rehostToScreenClips(VelotrineProject& project, const QList<TimelineClip>& oldScreen)
{
    rehostToScreenClips(project.timeline, oldScreen);
}

void remapForDurationChange(
    VelotrineProject& project, double clipStartSeconds, double oldDurationSeconds, double newDurationSeconds)
{
    remapForDurationChange(project.timeline, clipStartSeconds, oldDurationSeconds, newDurationSeconds);
}

void abutClips(VelotrineProject& project, TrackKind track, std::optional<std::int64_t> layerIndex,
    double epsilonSeconds, AbutMode mode)
{
    abutClips(project.timeline, track, layerIndex, epsilonSeconds, mode);
}

} // namespace velotrine::TimelineZoomRemapper
