#include "Core/Commands/DeleteClipsCommand.h"

#include "Core/Commands/CommandSupport.h"
#include "Core/Commands/TimelineRipple.h"
#include "Core/Models/ClipLink.h"
#include "Core/Models/CompoundLayer.h"
#include "Core/Models/MainLinkage.h"
#include "Core/Models/VelotrineProject.h"
#include "Core/Timeline/ZoomLayout.h"

#include <QSet>

#include <algorithm>
#include <utility>

namespace velotrine {

namespace {

using CommandSupport::kEdgeSlack;
using CommandSupport::kLeastChange;

constexpr double kShortestZoom = 0.2;

QList<TimelineClip> latestFirst(QList<TimelineClip> clips)
{
    std::stable_sort(clips.begin(), clips.end(),
        [](const TimelineClip& a, const TimelineClip& b) { return a.start.seconds > b.start.seconds; });
    return clips;
}

// Cuts the span out of the blocks without moving them: a block keeps the part outside the
// span when that is 0.2 s or more.
QList<ZoomBlock> trimmedAgainst(const QList<ZoomBlock>& zooms, double s, double e)
{
    QList<ZoomBlock> kept;
    for (ZoomBlock zoom : zooms) {
        const double a = zoom.range.start.seconds;
        const double b = zoom.range.end.seconds;
        if (b <= s + kEdgeSlack || a >= e - kEdgeSlack) {
        } else if (a >= s - kEdgeSlack && b <= e + kEdgeSlack) {
            continue;
        } else if (a < s && b > s) {
            if (s - a < kShortestZoom)
                continue;
            zoom.range.end = MediaTime(s);
        } else if (a < e && b > e) {
            if (b - e < kShortestZoom)
                continue;
            zoom.range.start = MediaTime(e);
        } else {
            continue;
        }
        kept.append(zoom);
    }
    return kept;
}

} // namespace

DeleteClipsCommand::DeleteClipsCommand(QList<QUuid> clipIDs, bool ripple, bool mainLinkageEnabled,
    std::set<TrackKind> mainLinkageTracks, std::optional<QString> packageURL, std::optional<QStringList> lockedLanes)
    : m_clipIDs(std::move(clipIDs))
    , m_ripple(ripple)
    , m_mainLinkageEnabled(mainLinkageEnabled)
    , m_mainLinkageTracks(std::move(mainLinkageTracks))
    , m_packageURL(std::move(packageURL))
    , m_lockedLanes(std::move(lockedLanes))
{
}

QString DeleteClipsCommand::name() const
{
    return m_ripple ? QStringLiteral("RippleDeleteClips") : QStringLiteral("DeleteClips");
}

void DeleteClipsCommand::validate(const VelotrineProject& project) const
{
    const TimelineDocument::ClipIndex index = project.timeline.clipIndex();
    if (std::none_of(m_clipIDs.cbegin(), m_clipIDs.cend(), [&](const QUuid& id) { return index.contains(id); }))
        CommandSupport::fail(QStringLiteral("No clips to delete"));
}

void DeleteClipsCommand::execute(VelotrineProject& project)
{
    const QList<TimelineClip>& clips = project.timeline.clips;
    QSet<QUuid> ids(m_clipIDs.cbegin(), m_clipIDs.cend());
    const QSet<QUuid> given = ids;
    ids = ClipLink::expandWithLinked(ids, clips);
    ids = MainLinkage::expandWithMainLinkage(ids, clips, m_mainLinkageEnabled, m_mainLinkageTracks);
    if (m_lockedLanes && !m_lockedLanes->isEmpty()) {
        const TimelineDocument::ClipIndex index = project.timeline.clipIndex();
        ids.removeIf([&](const QUuid& id) {
            const auto at = index.constFind(id);
            return !given.contains(id) && at != index.cend() && m_lockedLanes->contains(clips.at(*at).lane().id());
        });
    }
    ids = CompoundLayer::expandSelection(ids, clips);
    QList<TimelineClip> removed;
    for (const TimelineClip& clip : clips) {
        if (ids.contains(clip.id))
            removed.append(clip);
    }
    if (removed.isEmpty())
        CommandSupport::fail(QStringLiteral("No clips to delete"));
    m_removed = std::move(removed);
    m_previous.capture(project);

    if (m_ripple)
        rippleRemove(project);
    else
        plainRemove(project, ids);
    const bool anyMain = std::any_of(project.timeline.clips.cbegin(), project.timeline.clips.cend(),
        [](const TimelineClip& clip) { return clip.isPrimaryMainPicture(); });
    if (!anyMain)
        project.timeline.zooms.clear();
    m_freezeSweep = PackageMediaJanitor::sweepUnusedFreeze(project, m_packageURL);
    m_previous.settle(project);
}

void DeleteClipsCommand::rippleRemove(VelotrineProject& project) const
{
    QList<TimelineClip>& clips = project.timeline.clips;
    for (const TimelineClip& r : latestFirst(m_removed)) {
        clips.removeIf([&](const TimelineClip& clip) { return clip.id == r.id; });
        const double s = r.start.seconds;
        const double d = r.duration.seconds;
        const TrackKind track = r.track;
        if (isCaptureCompanionTrack(track))
            continue;
        if (track != TrackKind::screen) {
            const bool layered = supportsMultipleLanes(track);
            TimelineRipple::shiftLaneLeft(project, track, layered ? std::optional(r.layerIndex) : std::nullopt, s, d);
            continue;
        }
        if (r.kind == ClipKind::group || r.layerIndex < 0)
            continue;
        if (r.layerIndex > 0) {
            TimelineRipple::shiftLaneLeft(project, TrackKind::screen, r.layerIndex, s, d);
            continue;
        }
        TimelineRipple::shiftLaneLeft(project, TrackKind::screen, 0, s, d);
        std::set<std::int64_t> extraLayers;
        for (const TimelineClip& clip : std::as_const(clips)) {
            if (clip.isExtraMainView())
                extraLayers.insert(clip.layerIndex);
        }
        for (std::int64_t layer : extraLayers)
            TimelineRipple::shiftLaneLeft(project, TrackKind::screen, layer, s, d);
        if (m_mainLinkageEnabled) {
            for (TrackKind companion :
                { TrackKind::camera, TrackKind::microphone, TrackKind::systemAudio, TrackKind::interactionSounds })
                TimelineRipple::shiftLaneLeft(project, companion, std::nullopt, s, d);
        }
        TimelineRipple::collapseZooms(project, s, d);
    }
}

void DeleteClipsCommand::plainRemove(VelotrineProject& project, const QSet<QUuid>& ids) const
{
    project.timeline.clips.removeIf([&](const TimelineClip& clip) { return ids.contains(clip.id); });
    for (const TimelineClip& r : latestFirst(m_removed)) {
        if (!r.isPrimaryMainPicture() || !(r.duration.seconds > kLeastChange) || project.timeline.zooms.isEmpty())
            continue;
        QList<ZoomBlock> kept = trimmedAgainst(project.timeline.zooms, r.start.seconds, r.endSeconds());
        CommandSupport::sortZoomsByStart(kept);
        project.timeline.zooms = ZoomLayout::resolveOverlaps(kept, true);
    }
}

void DeleteClipsCommand::undo(VelotrineProject& project)
{
    if (!m_previous.isCaptured())
        CommandSupport::fail(QStringLiteral("Nothing to undo"));
    PackageMediaJanitor::restore(m_freezeSweep, project, m_packageURL);
    m_previous.restore(project);
}

} // namespace velotrine
