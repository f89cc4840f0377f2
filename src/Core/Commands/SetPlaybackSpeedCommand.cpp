#include "Core/Commands/SetPlaybackSpeedCommand.h"

#include "Core/Commands/CommandSupport.h"
#include "Core/Commands/TimelineRipple.h"
#include "Core/Models/VelotrineProject.h"
#include "Core/Timeline/TimelineZoomRemapper.h"

#include <QSet>

#include <algorithm>
#include <cmath>
#include <utility>

namespace velotrine {

namespace {

using CommandSupport::kLeastChange;

// Changes this close are one change repeated over a selection of companions.
constexpr double kSameChange = 0.05;

struct Change {
    QUuid id;
    TrackKind track;
    double start = 0;
    double oldDuration = 0;
    double newDuration = 0;
    double delta() const { return newDuration - oldDuration; }
};

} // namespace

SetPlaybackSpeedCommand::SetPlaybackSpeedCommand(QList<QUuid> clipIDs, double speed, bool ripple)
    : m_clipIDs(std::move(clipIDs))
    , m_speed(speed)
    , m_ripple(ripple)
{
}

SetPlaybackSpeedCommand::SetPlaybackSpeedCommand(const QUuid& clipID, double speed, bool ripple)
    : SetPlaybackSpeedCommand(QList<QUuid> { clipID }, speed, ripple)
{
}

void SetPlaybackSpeedCommand::validate(const VelotrineProject& project) const
{
    if (!(m_speed > 0.05 && m_speed <= 20))
        CommandSupport::fail(QStringLiteral("Speed out of range"));
    const TimelineDocument::ClipIndex index = project.timeline.clipIndex();
    if (std::none_of(m_clipIDs.cbegin(), m_clipIDs.cend(), [&](const QUuid& id) { return index.contains(id); }))
        CommandSupport::fail(QStringLiteral("Clip not found"));
}

void SetPlaybackSpeedCommand::execute(VelotrineProject& project)
{
    m_previous.capture(project);
    QList<TimelineClip>& clips = project.timeline.clips;
    const TimelineDocument::ClipIndex index = project.timeline.clipIndex();

    QList<Change> changes;
    QSet<QUuid> collected;
    for (const QUuid& id : std::as_const(m_clipIDs)) {
        const qsizetype i = CommandSupport::indexOf(index, id);
        // A repeated id would retime the clip's keyframes twice.
        if (i < 0 || collected.contains(id))
            continue;
        collected.insert(id);
        const TimelineClip& clip = clips[i];
        const double oldDuration = clip.duration.seconds;
        changes.append(Change { id, clip.track, clip.start.seconds, oldDuration, oldDuration * clip.speed / m_speed });
    }
    std::stable_sort(
        changes.begin(), changes.end(), [](const Change& a, const Change& b) { return a.start < b.start; });
    for (const Change& change : std::as_const(changes)) {
        TimelineClip& clip = clips[CommandSupport::indexOf(index, change.id)];
        clip.speed = m_speed;
        clip.duration = MediaTime(change.newDuration);
        clip.retimeKeyframesForDurationChange(change.oldDuration, change.newDuration);
    }
    if (!m_ripple || changes.isEmpty()) {
        CommandSupport::sortClipsByStart(clips);
        return;
    }

    QList<Change> latestFirst = changes;
    std::stable_sort(
        latestFirst.begin(), latestFirst.end(), [](const Change& a, const Change& b) { return a.start > b.start; });
    for (const Change& change : std::as_const(latestFirst)) {
        if (!(std::abs(change.delta()) > kLeastChange))
            continue;
        const double from = change.start + change.oldDuration - CommandSupport::kEdgeSlack;
        for (TimelineClip& clip : clips) {
            if (clip.id != change.id && clip.track == change.track && clip.start.seconds >= from)
                clip.start = MediaTime(std::max(0.0, clip.start.seconds + change.delta()));
        }
    }

    bool anyMain = false;
    // The ripple moved starts only: the positions of the index still hold.
    for (const Change& change : std::as_const(latestFirst)) {
        if (!clips[CommandSupport::indexOf(index, change.id)].isPrimaryMainPicture())
            continue;
        anyMain = true;
        if (change.oldDuration > kLeastChange && std::abs(change.newDuration - change.oldDuration) > kLeastChange) {
            TimelineZoomRemapper::remapForDurationChange(project, change.start, change.oldDuration, change.newDuration);
            CommandSupport::sortZoomsByStart(project.timeline.zooms);
        }
    }
    if (!anyMain) {
        const Change& first = changes.first();
        const bool oneChange = std::all_of(changes.cbegin(), changes.cend(), [&](const Change& change) {
            return std::abs(change.start - first.start) <= kSameChange
                && std::abs(change.oldDuration - first.oldDuration) <= kSameChange
                && std::abs(change.delta() - first.delta()) <= kLeastChange;
        });
        if (oneChange)
            TimelineZoomRemapper::remapForDurationChange(project, first.start, first.oldDuration, first.newDuration);
    }

    std::set<TrackKind> tracks;
    for (const Change& change : std::as_const(changes))
        tracks.insert(change.track);
    if (tracks.count(TrackKind::screen)) {
        for (TrackKind companion :
            { TrackKind::camera, TrackKind::microphone, TrackKind::systemAudio, TrackKind::interactionSounds })
            tracks.insert(companion);
    }
    TimelineRipple::closeGapsAfterLaneEdit(
        project, tracks, mainLinkageEnabled ? mainLinkageTracks : std::set<TrackKind> {}, false);
    CommandSupport::sortClipsByStart(project.timeline.clips);
}

void SetPlaybackSpeedCommand::undo(VelotrineProject& project) { m_previous.restore(project); }

} // namespace velotrine
