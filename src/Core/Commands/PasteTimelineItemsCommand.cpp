#include "Core/Commands/PasteTimelineItemsCommand.h"

#include "Core/Commands/CommandSupport.h"
#include "Core/Models/CompoundLayer.h"
#include "Core/Models/VelotrineProject.h"
#include "Core/Timeline/ZoomLayout.h"

#include <QHash>
#include <QSet>

#include <algorithm>
#include <cmath>
#include <map>

namespace velotrine {

namespace {

constexpr double kFullCanvas = 0.92;
constexpr double kCentred = 0.08;
constexpr double kShortestZoom = 0.2;
constexpr double kZoomGap = 0.05;

double notBeforeZero(double seconds) { return std::isfinite(seconds) ? std::max(seconds, 0.0) : 0; }

// A full-canvas centred picture becomes a picture-in-picture in the top-right corner.
LayerTransform pictureInPicture(LayerTransform transform)
{
    if (transform.width >= kFullCanvas && transform.height >= kFullCanvas && std::abs(transform.x - 0.5) < kCentred
        && std::abs(transform.y - 0.5) < kCentred) {
        transform.x = 0.74;
        transform.y = 0.26;
        transform.width = 0.48;
        transform.height = 0.48;
        transform.cornerRadius = std::max(transform.cornerRadius, 0.012);
    }
    return transform;
}

} // namespace

PasteTimelineItemsCommand::PasteTimelineItemsCommand(
    QList<TimelineClip> clips, QList<ZoomBlock> zooms, Placement placement)
    : m_clips(std::move(clips))
    , m_zooms(std::move(zooms))
    , m_placement(placement)
{
}

void PasteTimelineItemsCommand::validate(const VelotrineProject&) const
{
    if (m_clips.isEmpty() && m_zooms.isEmpty())
        CommandSupport::fail(QStringLiteral("Clipboard is empty"));
}

QList<TimelineClip> PasteTimelineItemsCommand::pastedClips(
    const VelotrineProject& project, double offset, CreatedIds::Run& ids) const
{
    const bool stack = !m_placement.atTime;
    QHash<QUuid, QUuid> newIDs;
    QHash<QString, std::int64_t> laneFor;
    std::map<TrackKind, std::int64_t> nextFree;
    const auto freeLane = [&](TrackKind track) {
        const auto found = nextFree.find(track);
        const std::int64_t lane = found != nextFree.end()
            ? found->second
            : project.timeline.nextLayerIndex(track, std::nullopt, std::nullopt);
        nextFree[track] = lane + 1;
        return lane;
    };
    QList<TimelineClip> pasted;
    QList<std::pair<TimelineClip, TimelineClip>> reposedGroups; // old pose, new pose
    for (const TimelineClip& source : m_clips) {
        TimelineClip copy = source;
        copy.id = ids.next();
        newIDs.insert(source.id, copy.id);
        copy.start = MediaTime(notBeforeZero(source.start.seconds + offset));
        if (stack && copy.track == TrackKind::screen) {
            copy.track = TrackKind::broll;
            // Only a recording becomes a b-roll video: a group stays a group, a still a still.
            if (copy.kind == ClipKind::screenVideo)
                copy.kind = ClipKind::broll;
            copy.transform = pictureInPicture(copy.transform);
            if (copy.kind == ClipKind::group && copy.transform != source.transform)
                reposedGroups.append({ source, copy });
        }
        if (!supportsMultipleLanes(copy.track)) {
            copy.layerIndex = 0;
        } else if (stack) {
            const QString key = TimelineLane { copy.track, source.layerIndex }.id();
            if (!laneFor.contains(key))
                laneFor.insert(key, freeLane(copy.track));
            copy.layerIndex = laneFor.value(key);
        } else {
            copy.layerIndex = freeLane(copy.track);
        }
        pasted.append(copy);
    }
    for (TimelineClip& copy : pasted) {
        if (copy.parentID)
            copy.parentID
                = newIDs.contains(*copy.parentID) ? std::optional<QUuid>(newIDs.value(*copy.parentID)) : std::nullopt;
    }
    // A group that became a picture-in-picture carries its pasted members along.
    if (!reposedGroups.isEmpty()) {
        TimelineDocument scratch;
        scratch.clips = pasted;
        for (auto [before, after] : reposedGroups) {
            before.id = after.id;
            before.start = after.start;
            CompoundLayer::cascadeTransform(before, after, scratch);
        }
        pasted = scratch.clips;
    }
    return pasted;
}

void PasteTimelineItemsCommand::execute(VelotrineProject& project)
{
    m_addedClipIDs.clear();
    m_addedZoomIDs.clear();
    m_previousZooms = project.timeline.zooms;
    double offset = 0;
    if (m_placement.atTime) {
        std::optional<double> earliest;
        for (const TimelineClip& clip : m_clips)
            earliest = std::min(earliest.value_or(clip.start.seconds), clip.start.seconds);
        for (const ZoomBlock& zoom : m_zooms)
            earliest = std::min(earliest.value_or(zoom.range.start.seconds), zoom.range.start.seconds);
        offset = m_placement.atTime->seconds - earliest.value_or(m_placement.atTime->seconds);
    }

    CreatedIds::Run ids = m_ids.run();
    const QList<TimelineClip> pasted = pastedClips(project, offset, ids);
    for (const TimelineClip& clip : pasted)
        m_addedClipIDs.append(clip.id);
    project.timeline.clips.append(pasted);
    CommandSupport::sortClipsByStart(project.timeline.clips);

    QList<ZoomBlock>& zooms = project.timeline.zooms;
    for (const ZoomBlock& source : m_zooms) {
        ZoomBlock copy = source;
        copy.id = ids.next();
        double start = notBeforeZero(source.range.start.seconds + offset);
        const double length = std::max(source.range.end.seconds - source.range.start.seconds, kShortestZoom);
        if (!m_placement.atTime) {
            double latestEnd = start;
            for (const ZoomBlock& zoom : std::as_const(zooms))
                latestEnd = std::max(latestEnd, zoom.range.end.seconds);
            if (zooms.isEmpty())
                latestEnd = start;
            const bool crowded = std::any_of(zooms.cbegin(), zooms.cend(),
                [&](const ZoomBlock& zoom) { return std::abs(zoom.range.start.seconds - start) < kZoomGap; });
            if (crowded)
                start = latestEnd + kZoomGap;
        }
        const MediaRange proposed { MediaTime(start), MediaTime(start + length) };
        const double timelineEnd = std::max(project.timeline.duration().seconds, proposed.end.seconds);
        copy.range = ZoomLayout::clampRange(proposed, copy.id, zooms, {}, timelineEnd, ZoomLayout::ResizeMode::fit);
        zooms.append(copy);
        m_addedZoomIDs.append(copy.id);
    }
    CommandSupport::sortZoomsByStart(zooms);
    // When no gap fitted, the clamp left the block over its neighbours.
    if (!m_zooms.isEmpty())
        zooms = ZoomLayout::resolveOverlapsPreservingAll(zooms, true);
}

void PasteTimelineItemsCommand::undo(VelotrineProject& project)
{
    const QSet<QUuid> added(m_addedClipIDs.cbegin(), m_addedClipIDs.cend());
    project.timeline.clips.removeIf([&](const TimelineClip& clip) { return added.contains(clip.id); });
    project.timeline.zooms = m_previousZooms;
}

} // namespace velotrine
