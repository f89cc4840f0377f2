#include "Core/Commands/CompoundSelection.h"

#include "Core/Models/VelotrineProject.h"
#include "Core/Text/TextBoxFitting.h"

#include <QHash>
#include <QSet>

#include <algorithm>

namespace velotrine::CompoundSelection {

namespace {

constexpr double kShortestGroup = 0.2;
constexpr double kShortestChild = 0.001;
constexpr double kOverlapSlack = 0.001;

} // namespace

bool isVisualLayer(const TimelineClip& clip) { return isVisualKind(clip.kind) || isVisualTrack(clip.track); }

QList<TimelineClip> members(const VelotrineProject& project, const QList<QUuid>& clipIDs)
{
    const QSet<QUuid> ids(clipIDs.cbegin(), clipIDs.cend());
    QList<TimelineClip> picked;
    for (const TimelineClip& clip : project.timeline.clips) {
        if (ids.contains(clip.id))
            picked.append(clip);
    }
    if (picked.isEmpty())
        return {};
    const std::optional<QUuid> scope = picked.first().parentID;
    picked.removeIf([&](const TimelineClip& clip) { return !isVisualLayer(clip) || clip.parentID != scope; });
    return picked;
}

TrackKind compoundTrack(const QList<TimelineClip>& clips)
{
    const auto any = [&](TrackKind track) {
        return std::any_of(clips.cbegin(), clips.cend(), [&](const TimelineClip& c) { return c.track == track; });
    };
    if (any(TrackKind::screen))
        return TrackKind::screen;
    if (any(TrackKind::camera))
        return TrackKind::camera;
    if (any(TrackKind::broll))
        return TrackKind::broll;
    if (std::all_of(clips.cbegin(), clips.cend(),
            [](const TimelineClip& c) { return c.track == TrackKind::images || c.kind == ClipKind::image; }))
        return TrackKind::images;
    if (std::all_of(clips.cbegin(), clips.cend(), [](const TimelineClip& c) {
            return c.track == TrackKind::captions || c.kind == ClipKind::caption || c.kind == ClipKind::title;
        }))
        return TrackKind::captions;
    for (const TimelineClip& clip : clips) {
        if (supportsMultipleLanes(clip.track))
            return clip.track;
    }
    return TrackKind::overlays;
}

TimelineClip visualMember(const TimelineClip& clip, const VelotrineProject& project)
{
    if (!clip.textStyle || clip.textStyle->pathClipID)
        return clip;
    TimelineClip framed = clip;
    framed.transform = TextBoxFitting::fittedTransform(*clip.textStyle, clip.transform, double(project.canvas.width),
        double(project.canvas.height), clip.kind != ClipKind::title);
    return framed;
}

void restoreStackedLanes(const QList<QUuid>& childIDs, const std::optional<QUuid>& parentID, VelotrineProject& project)
{
    const QSet<QUuid> children(childIDs.cbegin(), childIDs.cend());
    QList<TimelineClip>& clips = project.timeline.clips;
    QList<TrackKind> tracks;
    for (const TimelineClip& clip : std::as_const(clips)) {
        if (children.contains(clip.id) && !tracks.contains(clip.track))
            tracks.append(clip.track);
    }
    for (TrackKind track : std::as_const(tracks)) {
        QList<qsizetype> queue;
        for (qsizetype i = 0; i < clips.size(); ++i) {
            if (children.contains(clips[i].id) && clips[i].track == track)
                queue.append(i);
        }
        if (!supportsMultipleLanes(track)) {
            for (qsizetype i : std::as_const(queue))
                clips[i].layerIndex = 0;
            continue;
        }
        std::stable_sort(queue.begin(), queue.end(), [&](qsizetype a, qsizetype b) {
            if (clips[a].layerIndex != clips[b].layerIndex)
                return clips[a].layerIndex < clips[b].layerIndex;
            return clips[a].start.seconds < clips[b].start.seconds;
        });
        QList<const TimelineClip*> fixed;
        for (const TimelineClip& clip : std::as_const(clips)) {
            if (clip.track == track && clip.parentID == parentID && !children.contains(clip.id)
                && clip.duration.seconds > kShortestChild)
                fixed.append(&clip);
        }
        QHash<std::int64_t, QList<std::pair<double, double>>> placed;
        QHash<qsizetype, std::int64_t> seats;
        for (qsizetype i : std::as_const(queue)) {
            const double s = clips[i].start.seconds;
            const double e = s + std::max(clips[i].duration.seconds, kShortestChild);
            std::int64_t lane = 0;
            for (;; ++lane) {
                const bool fixedOverlap = std::any_of(fixed.cbegin(), fixed.cend(), [&](const TimelineClip* f) {
                    return f->layerIndex == lane
                        && std::min(e, f->endSeconds()) > std::max(s, f->start.seconds) + kOverlapSlack;
                });
                const QList<std::pair<double, double>> seated = placed.value(lane);
                const bool placedOverlap = std::any_of(seated.cbegin(), seated.cend(),
                    [&](const auto& p) { return std::min(e, p.second) > std::max(p.first, s) + kOverlapSlack; });
                if (!fixedOverlap && !placedOverlap)
                    break;
            }
            placed[lane].append({ s, e });
            seats.insert(i, lane);
        }
        for (auto it = seats.cbegin(); it != seats.cend(); ++it)
            clips[it.key()].layerIndex = it.value();
    }
}

std::int64_t storedLane(TrackKind track, std::int64_t lane)
{
    return supportsMultipleLanes(track) ? std::max<std::int64_t>(lane, 0) : 0;
}

TimelineClip groupClip(const QUuid& id, const QList<TimelineClip>& members, TrackKind track)
{
    double start = members.first().start.seconds;
    double end = members.first().endSeconds();
    for (const TimelineClip& member : members) {
        start = std::min(start, member.start.seconds);
        end = std::max(end, member.endSeconds());
    }
    TimelineClip group;
    group.id = id;
    group.kind = ClipKind::group;
    group.track = track;
    group.start = MediaTime(start);
    group.duration = MediaTime(std::max(end - start, kShortestGroup));
    group.label = QStringLiteral("Compound");
    group.parentID = members.first().parentID;
    group.clipsToBounds = false;
    return group;
}

} // namespace velotrine::CompoundSelection
