#include "Features/Editor/Actions/EditorTransportActions.h"

#include "App/AppState.h"
#include "Core/Timeline/PlayheadPlacement.h"
#include "Core/Utilities/HostClock.h"
#include "Features/Editor/Actions/EditorVerbs.h"
#include "Features/Editor/Shell/EditorController.h"
#include "Features/EditorSession/PlaybackEngine.h"
#include "Features/EditorSession/PlayheadClock.h"
#include "Platform/Capture/VoiceoverRecorder.h"

#include <QApplication>

#include <algorithm>
#include <cmath>

namespace velotrine {

EditorTransportActions::EditorTransportActions(EditorController& controller, PlaybackEngine& engine)
    : m_controller(controller)
    , m_engine(engine)
{
}

double EditorTransportActions::timelineDuration() const
{
    const std::optional<VelotrineProject>& project = m_controller.app().currentProject();
    return project ? project->timeline.duration().seconds : 0;
}

void EditorTransportActions::togglePlayback()
{
    // Typing in a field keeps a canvas text edit open; anything else ends it.
    if (!EditorKeyRouter::isEditableText(QApplication::focusWidget()))
        m_controller.endCanvasTextEditing();
    const double now = HostClock::now();
    if (now - m_engine.lastToggleHost < kToggleDebounce)
        return;
    m_engine.lastToggleHost = now;
    m_controller.mutate([](EditorState& s) { s.editorFocused = true; });
    // A running narration take ends instead; play stays as it is.
    if (m_controller.voiceoverRecorder().isRecording()) {
        m_controller.verbs().media().finishVoiceoverRecording();
        return;
    }
    if (m_controller.state().isPlaying) {
        pausePlaybackNow();
        return;
    }
    m_controller.mutate([](EditorState& s) { s.isPlaying = true; });
    if (m_engine.playNow)
        m_engine.playNow();
    else
        m_engine.clock().startPlaying(m_engine.clock().seconds(), 1);
}

void EditorTransportActions::pausePlaybackNow()
{
    if (m_controller.voiceoverRecorder().isRecording()) {
        m_controller.verbs().media().finishVoiceoverRecording();
        return;
    }
    if (m_engine.clock().isPlaying())
        m_engine.clock().stopPlaying(std::nullopt);
    if (m_engine.freezePlayhead)
        m_engine.freezePlayhead();
    if (m_engine.pauseNow)
        m_engine.pauseNow();
    if (m_controller.state().isPlaying)
        m_controller.mutate([](EditorState& s) { s.isPlaying = false; });
}

void EditorTransportActions::nudgePlayhead(double seconds)
{
    if (m_controller.state().isPlaying)
        m_controller.mutate([](EditorState& s) { s.isPlaying = false; });
    const double limit = timelineDuration();
    m_controller.setPlayhead(std::min(std::max(0.0, m_controller.state().playhead + seconds), limit));
}

void EditorTransportActions::snapParkedPlayhead()
{
    const std::optional<VelotrineProject>& project = m_controller.app().currentProject();
    const EditorState& state = m_controller.state();
    if (state.isPlaying || !project)
        return;
    const std::optional<QUuid> room = state.editingCompoundID();
    double lower = 0;
    double upper = project->timeline.duration().seconds;
    if (room)
        for (const TimelineClip& clip : project->timeline.clips)
            if (clip.id == *room) {
                lower = clip.start.seconds;
                upper = lower + clip.duration.seconds;
                break;
            }
    const QList<PlayheadPlacement::Range> ranges
        = PlayheadPlacement::ranges(project->timeline.clipsInScope(room), project->timeline);
    const double target = PlayheadPlacement::resolve(state.playhead, ranges, lower, upper, state.timelineZoom);
    if (std::abs(target - state.playhead) > 0.0005) {
        m_controller.setPlayhead(target);
        m_controller.playbackHooks().reanchorPlayheadClock(target);
    }
}

void EditorTransportActions::jumpToPlaybackStart()
{
    m_controller.mutate([](EditorState& s) {
        s.editorFocused = true;
        s.isPlaying = false;
    });
    const EditorState& state = m_controller.state();
    double start = 0;
    if (const std::optional<std::pair<double, double>> range = state.activePlaybackRange())
        start = range->first;
    else if (const std::optional<QUuid> open = state.editingCompoundID(); open && m_controller.app().currentProject())
        for (const TimelineClip& clip : m_controller.app().currentProject()->timeline.clips)
            if (clip.id == *open) {
                start = clip.start.seconds;
                break;
            }
    m_controller.setPlayhead(start);
}

void EditorTransportActions::jumpToPlaybackEnd()
{
    if (m_controller.state().isPlaying)
        m_controller.mutate([](EditorState& s) { s.isPlaying = false; });
    const EditorState& state = m_controller.state();
    const std::optional<VelotrineProject>& project = m_controller.app().currentProject();
    double end = timelineDuration();
    if (const std::optional<std::pair<double, double>> range = state.activePlaybackRange())
        end = range->second;
    else if (const std::optional<QUuid> open = state.editingCompoundID(); open && project)
        for (const TimelineClip& clip : project->timeline.clips)
            if (clip.id == *open) {
                end = clip.start.seconds + clip.duration.seconds;
                break;
            }
    m_controller.setPlayhead(end);
}

void EditorTransportActions::setPlayAreaIn()
{
    const double t = m_controller.state().playhead;
    const double duration = timelineDuration();
    m_controller.mutate([t, duration](EditorState& s) {
        s.editorFocused = true;
        s.playRangeStart = t;
        if (s.playRangeEnd && *s.playRangeEnd <= t + kPlayAreaClash)
            s.playRangeEnd = std::min(t + kReplacementPlayArea, duration);
        else if (!s.playRangeEnd)
            s.playRangeEnd = std::min(t + kDefaultPlayArea, duration);
        s.isSettingPlayArea = false;
        s.playbackLoop = true;
    });
}

void EditorTransportActions::setPlayAreaOut()
{
    const double t = m_controller.state().playhead;
    m_controller.mutate([t](EditorState& s) {
        s.editorFocused = true;
        s.playRangeEnd = t;
        if (s.playRangeStart && *s.playRangeStart >= t - kPlayAreaClash)
            s.playRangeStart = std::max(t - kReplacementPlayArea, 0.0);
        else if (!s.playRangeStart)
            s.playRangeStart = std::max(t - kDefaultPlayArea, 0.0);
        s.isSettingPlayArea = false;
        s.playbackLoop = true;
    });
}

void EditorTransportActions::openCompound(const QUuid& groupID)
{
    const std::optional<VelotrineProject>& project = m_controller.app().currentProject();
    if (!project)
        return;
    const auto found = std::find_if(project->timeline.clips.cbegin(), project->timeline.clips.cend(),
        [&](const TimelineClip& clip) { return clip.id == groupID; });
    if (found == project->timeline.clips.cend() || found->kind != ClipKind::group)
        return;
    const double start = found->start.seconds;
    const double end = start + found->duration.seconds;
    const double playhead = m_controller.state().playhead;
    m_controller.mutate([&](EditorState& s) {
        if (!s.compoundEditStack.contains(groupID))
            s.compoundEditStack.append(groupID);
        s.isPlaying = false;
        s.selection.clearClips();
        s.selection.clearZooms();
        s.selection.selectTransition(std::nullopt);
    });
    // A playhead outside the group's span (1 ms of slack) goes to its start.
    if (start - 0.001 > playhead || playhead > end + 0.001)
        m_controller.setPlayhead(start);
}

void EditorTransportActions::selectCompoundPath(const std::optional<QUuid>& groupID)
{
    const QList<QUuid>& stack = m_controller.state().compoundEditStack;
    if (!groupID) {
        if (!stack.isEmpty())
            m_controller.mutate([](EditorState& s) { s.compoundEditStack.clear(); });
        return;
    }
    const qsizetype index = stack.indexOf(*groupID);
    if (index < 0 || index == stack.size() - 1)
        return;
    m_controller.mutate([index](EditorState& s) { s.compoundEditStack = s.compoundEditStack.first(index + 1); });
}

void EditorTransportActions::exitCompoundRoom()
{
    if (m_controller.state().compoundEditStack.isEmpty())
        return;
    m_controller.mutate([](EditorState& s) {
        s.compoundEditStack.removeLast();
        s.selection.clearClips();
    });
}

} // namespace velotrine
