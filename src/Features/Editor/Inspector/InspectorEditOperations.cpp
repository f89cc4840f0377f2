#include "Features/Editor/Inspector/InspectorEditOperations.h"

#include "App/AppState.h"
#include "Core/Commands/AddTransitionCommand.h"
#include "Core/Commands/BatchModifyZoomsCommand.h"
#include "Core/Commands/ModifyClipCommand.h"
#include "Core/Commands/ModifyZoomCommand.h"
#include "Core/Commands/RemoveTransitionCommand.h"
#include "Core/Commands/ReplaceClipsCommand.h"
#include "Core/Commands/SetCanvasCommand.h"
#include "Core/Commands/SetChangesPitchCommand.h"
#include "Core/Commands/SetCursorCommand.h"
#include "Core/Commands/SetInteractionSoundsCommand.h"
#include "Core/Commands/SetKeyDisplayCommand.h"
#include "Core/Commands/SetVolumeCommand.h"
#include "Core/Commands/SetWebcamLayoutCommand.h"
#include "Core/Utilities/VelotrineError.h"
#include "Features/Editor/Actions/EditorVerbs.h"
#include "Features/Editor/Inspector/InspectorRouting.h"
#include "Features/Editor/Shell/EditorController.h"

#include <algorithm>

namespace velotrine {

InspectorEditOperations::InspectorEditOperations(AppState& app, EditorController& controller)
    : m_app(app)
    , m_controller(controller)
{
}

void InspectorEditOperations::batchSpeed(double speed)
{
    const QList<QUuid> ids = InspectorRouting::speedableBatchIDs(m_app.currentProject(), m_controller.state());
    if (!ids.isEmpty())
        m_controller.verbs().clips().setClipSpeeds(ids, speed);
}

void InspectorEditOperations::batchPitch(bool changesPitch)
{
    const QList<QUuid> ids = InspectorRouting::speedableBatchIDs(m_app.currentProject(), m_controller.state());
    if (!ids.isEmpty())
        setChangesPitch(ids, changesPitch);
}

void InspectorEditOperations::batchVolume(double volume)
{
    const std::optional<VelotrineProject>& project = m_app.currentProject();
    if (project) {
        if (!(volume >= 0 && volume <= 2)) {
            m_app.reportError(VelotrineError::commandValidation(QStringLiteral("Volume out of range")));
        } else {
            QList<TimelineClip> changed;
            QSet<QUuid> seen;
            for (const TimelineClip& clip : project->timeline.clips) {
                if (!m_controller.state().selection.clipIDs().contains(clip.id) || seen.contains(clip.id)
                    || !InspectorRouting::takesBatchVolume(clip))
                    continue;
                seen.insert(clip.id);
                TimelineClip edited = clip;
                edited.volume = volume;
                edited.isMuted = volume <= SetVolumeCommand::kSilentVolume;
                changed.append(edited);
            }
            if (!changed.isEmpty())
                m_app.perform(std::make_shared<ReplaceClipsCommand>(changed));
        }
    }
}

void InspectorEditOperations::setChangesPitch(const QList<QUuid>& clipIDs, bool changesPitch)
{
    m_app.perform(std::make_shared<SetChangesPitchCommand>(clipIDs, changesPitch));
}

void InspectorEditOperations::changeTransition(const TransitionRef& transition)
{
    m_app.perform(std::make_shared<AddTransitionCommand>(transition));
}

void InspectorEditOperations::removeTransition(const QUuid& transitionID)
{
    m_app.perform(std::make_shared<RemoveTransitionCommand>(transitionID));
    m_controller.mutate([](EditorState& state) { state.selection.selectTransition(std::nullopt); });
}

void InspectorEditOperations::applyZoomInspectorChange(const ZoomBlock& edited)
{
    const std::optional<VelotrineProject>& project = m_app.currentProject();
    if (!project || InspectorRouting::zoomLaneLocked(project))
        return;
    const QList<ZoomBlock> blocks = InspectorRouting::mergedZoomEdits(project, m_controller.state(), edited);
    if (blocks.size() == 1)
        m_app.perform(std::make_shared<ModifyZoomCommand>(blocks.first()));
    else if (blocks.size() > 1)
        m_app.perform(std::make_shared<BatchModifyZoomsCommand>(blocks));
}

void InspectorEditOperations::setCanvas(const CanvasSettings& canvas)
{
    m_app.perform(std::make_shared<SetCanvasCommand>(canvas));
}

void InspectorEditOperations::setCursor(const CursorEnhancement& cursor)
{
    m_app.perform(std::make_shared<SetCursorCommand>(cursor));
}

void InspectorEditOperations::setKeyDisplay(const KeyDisplaySettings& settings)
{
    m_app.perform(std::make_shared<SetKeyDisplayCommand>(settings));
}

void InspectorEditOperations::setInteractionSounds(const InteractionSoundSettings& settings)
{
    m_app.perform(std::make_shared<SetInteractionSoundsCommand>(settings));
}

void InspectorEditOperations::setWebcam(const WebcamLayout& layout, const std::optional<TimelineClip>& clip)
{
    m_app.perform(std::make_shared<SetWebcamLayoutCommand>(layout, true));
    // The layout re-poses every camera clip; a clip that differs from that pose in nothing
    // else would record an undo step that changes nothing.
    if (clip && m_app.currentProject()) {
        const QList<TimelineClip>& clips = m_app.currentProject()->timeline.clips;
        const auto current
            = std::find_if(clips.cbegin(), clips.cend(), [&](const TimelineClip& c) { return c.id == clip->id; });
        if (current == clips.cend() || *current != *clip)
            m_app.perform(std::make_shared<ModifyClipCommand>(*clip));
    }
}

void InspectorEditOperations::modifyClip(const TimelineClip& clip)
{
    m_app.perform(std::make_shared<ModifyClipCommand>(clip));
}

void InspectorEditOperations::modifyMainClip(const TimelineClip& clip)
{
    // Only a change of the screen clip's own level goes on to the system audio, so a move
    // or a corner radius never resets a system-audio level the user set apart.
    const TimelineClip* before = InspectorRouting::findClip(m_app.currentProject(), clip.id);
    const bool levelChanged = !before || before->volume != clip.volume || before->isMuted != clip.isMuted;
    m_app.perform(std::make_shared<ModifyClipCommand>(clip));
    if (levelChanged)
        syncSystemAudio(clip);
}

void InspectorEditOperations::changeGroupChildText(const TimelineClip& child, const QString& text)
{
    TimelineClip edited = child;
    edited.applyTextContentEdit(text);
    modifyClip(edited);
}

void InspectorEditOperations::liveClip(const TimelineClip& clip) { m_app.replaceClipLive(clip); }

void InspectorEditOperations::commitLiveClip(const TimelineClip& before, const TimelineClip& after)
{
    m_app.finishLiveClipEdit(before, after);
}

void InspectorEditOperations::commitMainLiveClip(const TimelineClip& before, const TimelineClip& after)
{
    m_app.finishLiveClipEdit(before, after);
    if (before.volume != after.volume || before.isMuted != after.isMuted)
        syncSystemAudio(after);
}

void InspectorEditOperations::liveGroupChildText(const TimelineClip& child, const QString& text)
{
    TimelineClip edited = child;
    edited.applyTextContentEdit(text);
    liveClip(edited);
}

void InspectorEditOperations::commitGroupChildText(const TimelineClip& childBefore, const QString& text)
{
    TimelineClip edited = childBefore;
    edited.applyTextContentEdit(text);
    commitLiveClip(childBefore, edited);
}

void InspectorEditOperations::clipSpeed(const TimelineClip& clip, double speed)
{
    m_controller.verbs().clips().setClipSpeeds(
        InspectorRouting::singleClipSpeedTargets(m_app.currentProject(), m_controller.state(), clip), speed);
}

void InspectorEditOperations::mainFormPitch(const TimelineClip& clip, bool changesPitch)
{
    setChangesPitch(
        InspectorRouting::mainFormPitchTargets(m_app.currentProject(), m_controller.state(), clip), changesPitch);
}

void InspectorEditOperations::clipPitch(const TimelineClip& clip, bool changesPitch)
{
    setChangesPitch({ clip.id }, changesPitch);
}

void InspectorEditOperations::clipVolume(const TimelineClip& clip, double volume)
{
    m_app.perform(std::make_shared<SetVolumeCommand>(clip.id, volume));
}

void InspectorEditOperations::syncSystemAudio(const TimelineClip& screen)
{
    const double level = InspectorRouting::systemAudioLevel(screen);
    for (const QUuid& id : InspectorRouting::systemAudioTargets(m_app.currentProject(), screen))
        m_app.perform(std::make_shared<SetVolumeCommand>(id, level));
}

void InspectorEditOperations::jumpToKeyframe(const TimelineClip& clip, double localSeconds)
{
    if (m_controller.state().isPlaying)
        m_controller.verbs().transport().pausePlaybackNow();
    m_controller.setPlayhead(InspectorRouting::keyframeTimelineSeconds(clip, localSeconds));
    if (m_controller.state().isPlaying)
        m_controller.mutate([](EditorState& state) { state.isPlaying = false; });
}

void InspectorEditOperations::setSelectedKeyframeIDs(const QSet<QUuid>& ids)
{
    if (m_controller.state().selection.keyframeIDs() == ids)
        return;
    m_controller.mutate([&ids](EditorState& state) { state.selection.selectKeyframes(ids); });
}

} // namespace velotrine
