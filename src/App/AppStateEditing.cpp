// The editing road of the application state: commands, undo and redo, the flush of delayed
// commits, the lane heal and the telling of failures.
#include "App/AppState.h"

#include "App/AppLiveEdits.h"
#include "App/UserErrorText.h"
#include "Core/Commands/EditorCommand.h"
#include "Core/Timeline/TimelineClipLaneResolver.h"
#include "Core/Timeline/TimelineMagnet.h"
#include "Core/Timeline/TimelineZoomRemapper.h"
#include "Core/Utilities/VelotrineError.h"

#include <QScopedValueRollback>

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

void compactEveryScope(VelotrineProject& project)
{
    for (const std::optional<QUuid>& scope : TimelineClipLaneResolver::parentScopes(project))
        TimelineClipLaneResolver::compactLayersInScope(project, scope);
}

void abutEveryLane(VelotrineProject& project, bool autoStackGapsOnly, bool overlapsOnly, double epsilonSeconds)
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
        const bool perLane = supportsMultipleLanes(clip.track);
        lanes.emplace(clip.track, perLane ? std::optional<std::int64_t>(clip.layerIndex) : std::nullopt);
    }
    for (const auto& [track, layer] : lanes) {
        const AbutMode mode = laneFamily(track) == TrackLaneFamily::stacked ? modeOf(false, autoStackGapsOnly)
                                                                            : modeOf(overlapsOnly, false);
        TimelineZoomRemapper::abutClips(project, track, layer, epsilonSeconds, mode);
    }
}

} // namespace

bool AppState::perform(const std::shared_ptr<EditorCommand>& command)
{
    if (!m_currentProject || !command)
        return false;
    flushPendingEdits();
    m_liveEdits->interruptLiveEdit();
    if (!m_currentProject)
        return false;
    VelotrineProject copy = *m_currentProject;
    try {
        performOnStack(m_commandStack, command, copy);
    } catch (const std::exception& error) {
        reportError(error);
        return false;
    }
    setCurrentProject(std::move(copy));
    // Every applied command changes what the preview shows: its caller never says so itself.
    advancePreviewRevision();
    scheduleAutosave();
    return true;
}

void AppState::performAsOneRedraw(const std::function<void()>& edits)
{
    ++m_foldedRevisionDepth;
    try {
        edits();
    } catch (...) {
        --m_foldedRevisionDepth;
        throw;
    }
    if (--m_foldedRevisionDepth == 0)
        advancePreviewRevision();
}

void AppState::undo()
{
    if (!m_currentProject)
        return;
    flushPendingEdits();
    m_liveEdits->interruptLiveEdit();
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
    flushPendingEdits();
    m_liveEdits->interruptLiveEdit();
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

void AppState::healAllTimelineOverlaps(bool magnetGaps)
{
    if (!m_currentProject)
        return;
    m_liveEdits->interruptLiveEdit();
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

void AppState::setProjectOutsideHistory(VelotrineProject project)
{
    if (!m_currentProject)
        return;
    // The caller built `project` from what it saw, the live value included: record that first.
    m_liveEdits->interruptLiveEdit();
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

void AppState::flushPendingEdits()
{
    if (m_flushingPendingEdits)
        return;
    const QScopedValueRollback<bool> flushing(m_flushingPendingEdits, true);
    emit pendingEditsFlushRequested();
}

} // namespace velotrine
