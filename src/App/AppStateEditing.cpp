// The editing road of the application state: commands, undo and redo, live drags, the
// lane heal and the telling of failures.
#include "App/AppState.h"

#include "App/UserErrorText.h"
#include "Core/Commands/EditPostProcessing.h"
#include "Core/Commands/EditorCommand.h"
#include "Core/Models/CompoundLayer.h"
#include "Core/Timeline/TimelineClipLaneResolver.h"
#include "Core/Timeline/TimelineMagnet.h"
#include "Core/Timeline/TimelineZoomRemapper.h"
#include "Core/Utilities/VelotrineError.h"

#include <algorithm>
#include <set>
#include <utility>

namespace velotrine {

namespace {

constexpr double kHealEpsilonSeconds = 1.0 / 30.0; // one frame at 30 frames a second

// The stack's road for every edit: the stack runs the repairs after execute and records them
// for an exact undo, and repeats them on redo.
void performOnStack(CommandStack& stack, const CommandStack::CommandPointer& command, VelotrineProject& project)
{
    stack.perform(command, project);
}

void redoOnStack(CommandStack& stack, VelotrineProject& project) { stack.redo(project); }

bool isStackedAudioOrBroll(TrackKind track) { return laneFamily(track) == TrackLaneFamily::stacked; }

bool isLaneTimed(TrackKind track)
{
    return track == TrackKind::screen || track == TrackKind::images || track == TrackKind::overlays
        || track == TrackKind::captions;
}

void compactEveryScope(VelotrineProject& project)
{
    for (const std::optional<QUuid>& scope : TimelineClipLaneResolver::parentScopes(project))
        TimelineClipLaneResolver::compactLayersInScope(project, scope);
}

qsizetype indexOfClip(const QList<TimelineClip>& clips, const QUuid& id)
{
    const auto found
        = std::find_if(clips.cbegin(), clips.cend(), [&](const TimelineClip& clip) { return clip.id == id; });
    return found == clips.cend() ? -1 : qsizetype(found - clips.cbegin());
}

} // namespace

bool AppState::perform(const std::shared_ptr<EditorCommand>& command)
{
    if (!m_currentProject || !command)
        return false;
    VelotrineProject copy = *m_currentProject;
    const QList<ZoomBlock> zoomsBefore = copy.timeline.zooms;
    try {
        performOnStack(m_commandStack, command, copy);
    } catch (const std::exception& error) {
        reportError(error);
        return false;
    }
    const bool zoomsChanged = EditPostProcessing::commandTouchesZooms(*command) || copy.timeline.zooms != zoomsBefore;
    setCurrentProject(std::move(copy));
    if (zoomsChanged)
        advancePreviewRevision();
    scheduleAutosave();
    return true;
}

void AppState::undo()
{
    if (!m_currentProject)
        return;
    VelotrineProject copy = *m_currentProject;
    try {
        m_commandStack.undo(copy);
    } catch (const std::exception& error) {
        setErrorMessage(userErrorText(error));
        return;
    }
    setCurrentProject(std::move(copy));
    advancePreviewRevision();
    scheduleAutosave();
}

void AppState::redo()
{
    if (!m_currentProject)
        return;
    VelotrineProject copy = *m_currentProject;
    try {
        redoOnStack(m_commandStack, copy);
    } catch (const std::exception& error) {
        setErrorMessage(userErrorText(error));
        return;
    }
    setCurrentProject(std::move(copy));
    advancePreviewRevision();
    scheduleAutosave();
}

void AppState::replaceClipLive(const TimelineClip& clip)
{
    if (!m_currentProject)
        return;
    const qsizetype index = indexOfClip(m_currentProject->timeline.clips, clip.id);
    if (index < 0 || m_currentProject->timeline.clips.at(index) == clip)
        return;
    VelotrineProject copy = *m_currentProject;
    const TimelineClip stored = copy.timeline.clips.at(index);
    if (stored.kind == ClipKind::group || clip.kind == ClipKind::group) {
        if (!m_liveGesture || m_liveGesture->clipID != clip.id)
            m_liveGesture = LiveGesture { clip.id, ModifyClipCommand::memberPoses(clip.id, copy.timeline.clips) };
        CompoundLayer::cascadeTransform(stored, clip, copy);
    }
    copy.timeline.clips[index] = clip;
    setCurrentProject(std::move(copy));
}

void AppState::finishLiveClipEdit(const TimelineClip& before, const TimelineClip& after)
{
    const std::optional<LiveGesture> gesture = std::exchange(m_liveGesture, std::nullopt);
    if (before == after || !m_currentProject)
        return;
    const qsizetype index = indexOfClip(m_currentProject->timeline.clips, after.id);
    if (index < 0)
        return;
    VelotrineProject copy = *m_currentProject;
    const TimelineClip stored = copy.timeline.clips.at(index);
    std::optional<QList<ModifyClipCommand::MemberPose>> members;
    if (before.kind == ClipKind::group || after.kind == ClipKind::group) {
        members = gesture && gesture->clipID == after.id
            ? gesture->members
            : ModifyClipCommand::memberPoses(after.id, copy.timeline.clips);
        // From the clip as stored: the live steps already carried the members up to it, so
        // this is nothing when the last step showed `after`.
        CompoundLayer::cascadeTransform(stored, after, copy);
    }
    copy.timeline.clips[index] = after;
    // Recorded, not executed: the stack runs the lane repair and keeps what it moved, so one
    // undo puts a neighbour it pushed back too.
    m_commandStack.recordAlreadyApplied(std::make_shared<ModifyClipCommand>(after, before, members), copy);
    setCurrentProject(std::move(copy));
    scheduleAutosave();
}

void AppState::healAllTimelineOverlaps(bool magnetGaps)
{
    if (!m_currentProject)
        return;
    VelotrineProject copy = *m_currentProject;
    if (magnetGaps) {
        TimelineCompositionBuilder::magnetize(copy, {});
    } else {
        abutEveryLane(copy, true, false, kHealEpsilonSeconds);
        TimelineClipLaneResolver::resolveOverlaps(copy, {});
        abutEveryLane(copy, false, true, kHealEpsilonSeconds);
    }
    compactEveryScope(copy);
    setCurrentProject(std::move(copy));
    scheduleAutosave();
    advancePreviewRevision();
}

void AppState::abutEveryLane(
    VelotrineProject& project, bool autoStackGapsOnly, bool overlapsOnly, double epsilonSeconds)
{
    using TimelineZoomRemapper::AbutMode;
    const auto modeOf = [](bool onlyOverlaps, bool onlyGaps) {
        if (onlyOverlaps)
            return AbutMode::overlapsOnly;
        return onlyGaps ? AbutMode::gapsOnly : AbutMode::closeGapsAndOverlaps;
    };
    // Distinct lanes; a single-lane track is abutted over all its lanes at once.
    std::set<std::pair<TrackKind, std::optional<std::int64_t>>> lanes;
    for (const TimelineClip& clip : project.timeline.clips) {
        const bool perLane = isStackedAudioOrBroll(clip.track) || isLaneTimed(clip.track);
        lanes.emplace(clip.track, perLane ? std::optional<std::int64_t>(clip.layerIndex) : std::nullopt);
    }
    for (const auto& [track, layer] : lanes) {
        const AbutMode mode
            = isStackedAudioOrBroll(track) ? modeOf(false, autoStackGapsOnly) : modeOf(overlapsOnly, false);
        TimelineZoomRemapper::abutClips(project, track, layer, epsilonSeconds, mode);
    }
}

void AppState::setProjectOutsideHistory(VelotrineProject project)
{
    if (m_currentProject)
        setCurrentProject(std::move(project));
}

void AppState::reportError(const std::exception& error)
{
    if (const auto* velotrine = dynamic_cast<const VelotrineError*>(&error)) {
        if (velotrine->kind() == VelotrineError::Kind::cancelled)
            return;
        if (velotrine->kind() == VelotrineError::Kind::commandValidation) {
            showTransientNotice(velotrine->errorDescription(), kValidationNoticeSeconds);
            return;
        }
    }
    setErrorMessage(userErrorText(error));
}

void AppState::showTransientNotice(const QString& message, double durationSeconds)
{
    if (message.isEmpty())
        return;
    m_noticeTimer.stop();
    m_noticeTimer.disconnect(this);
    setTransientNotice(message);
    connect(&m_noticeTimer, &QTimer::timeout, this, [this, message] {
        if (m_transientNotice == message)
            setTransientNotice(std::nullopt);
    });
    m_noticeTimer.start(int(durationSeconds * 1000));
}

void AppState::scheduleAutosave() { m_autosaveTimer.start(); }

} // namespace velotrine
