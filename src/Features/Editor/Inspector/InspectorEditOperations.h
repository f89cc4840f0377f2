#pragma once

#include "Core/Models/CanvasSettings.h"
#include "Core/Models/CursorEnhancement.h"
#include "Core/Models/InteractionSoundSettings.h"
#include "Core/Models/KeyDisplaySettings.h"
#include "Core/Models/TimelineClip.h"
#include "Core/Models/TransitionRef.h"
#include "Core/Models/WebcamLayout.h"
#include "Core/Models/ZoomBlock.h"

#include <QList>
#include <QSet>
#include <QUuid>

#include <optional>

namespace velotrine {

class AppState;
class EditorController;

// The edits behind the inspector column: each turns one inspector change into one command
// through AppState::perform (the batch volume too: one step for the whole selection), and
// advances the preview revision where the preview must be drawn again. They read the
// project and the selection as they are when called and keep nothing. Main thread.
class InspectorEditOperations {
public:
    InspectorEditOperations(AppState& app, EditorController& controller);

    // Batch inspector.
    void batchSpeed(double speed);
    void batchPitch(bool changesPitch);
    // One step: every selected clip that carries sound, with the volume command's mute rule.
    void batchVolume(double volume);
    void setChangesPitch(const QList<QUuid>& clipIDs, bool changesPitch);

    // Transition inspector.
    void changeTransition(const TransitionRef& transition);
    void removeTransition(const QUuid& transitionID);

    // Zoom inspector: the edited block, spread over the other selected blocks.
    void applyZoomInspectorChange(const ZoomBlock& edited);

    // Project settings, one step each.
    void setCanvas(const CanvasSettings& canvas);
    void setCursor(const CursorEnhancement& cursor);
    void setKeyDisplay(const KeyDisplaySettings& settings);
    void setInteractionSounds(const InteractionSoundSettings& settings);
    // The layout (camera clips following it), then the clip when given: two steps, one refresh.
    void setWebcam(const WebcamLayout& layout, const std::optional<TimelineClip>& clip);

    // Clip inspectors.
    void modifyClip(const TimelineClip& clip);
    // The main screen clip; its sound level goes on to the system audio when it changed.
    void modifyMainClip(const TimelineClip& clip);
    void changeGroupChildText(const TimelineClip& child, const QString& text);
    // A compound's typing: each keystroke through the live road, the end one step.
    void liveClip(const TimelineClip& clip);
    void commitLiveClip(const TimelineClip& before, const TimelineClip& after);
    // The main screen picture's live edit ends as one step; a change of its level goes on
    // to the system audio, as modifyMainClip does.
    void commitMainLiveClip(const TimelineClip& before, const TimelineClip& after);
    void liveGroupChildText(const TimelineClip& child, const QString& text);
    void commitGroupChildText(const TimelineClip& childBefore, const QString& text);
    void clipSpeed(const TimelineClip& clip, double speed);
    // The main form's pitch: the selection's speed group when the clip is part of it.
    void mainFormPitch(const TimelineClip& clip, bool changesPitch);
    // The plain clip inspector's pitch: only this clip.
    void clipPitch(const TimelineClip& clip, bool changesPitch);
    void clipVolume(const TimelineClip& clip, double volume);
    // Mirrors a screen clip's level onto the system-audio clips, one step each.
    void syncSystemAudio(const TimelineClip& screen);
    // Puts the playhead on a clip-local keyframe time and stops playback.
    void jumpToKeyframe(const TimelineClip& clip, double localSeconds);
    // The keyframe selection; an equal set changes nothing.
    void setSelectedKeyframeIDs(const QSet<QUuid>& ids);

private:
    AppState& m_app;
    EditorController& m_controller;
};

} // namespace velotrine
