#include "Features/Editor/Actions/VoiceoverRecordActions.h"

#include "App/AppState.h"
#include "App/UserErrorText.h"
#include "Features/Editor/Actions/EditorVerbs.h"
#include "Features/Editor/Shell/EditorController.h"
#include "Features/EditorSession/PlaybackEngine.h"
#include "Features/EditorSession/PlayheadClock.h"
#include "Platform/Capture/VoiceoverRecorder.h"

#include <algorithm>
#include <exception>

namespace velotrine {

VoiceoverRecordActions::VoiceoverRecordActions(EditorController& controller, PlaybackEngine& engine)
    : m_controller(controller)
    , m_engine(engine)
{
}

void VoiceoverRecordActions::toggleVoiceoverRecord()
{
    VoiceoverRecorder& recorder = m_controller.voiceoverRecorder();
    if (recorder.isRecording()) {
        m_controller.verbs().media().finishVoiceoverRecording();
        return;
    }
    AppState& app = m_controller.app();
    const std::optional<QString> package = app.currentPackageURL();
    if (!package) {
        app.setErrorMessage(QStringLiteral("Open a project before recording audio."));
        return;
    }
    m_controller.mutate([](EditorState& s) { s.editorFocused = true; });
    m_controller.verbs().transport().pausePlaybackNow();
    PlayheadClock& clock = m_engine.clock();
    const double start = std::max(clock.seconds(), 0.0);
    m_controller.setPlayhead(start);
    clock.park(start);

    if (!m_controller.ensureMicrophoneOptional()) {
        app.setErrorMessage(QStringLiteral("Microphone access is required to record a voiceover."));
        return;
    }
    try {
        recorder.start(*package, start);
    } catch (const std::exception& error) {
        app.setErrorMessage(userErrorText(error));
        return;
    }
    m_controller.setPlayhead(start);
    clock.park(start);
    m_controller.mutate([](EditorState& s) { s.isPlaying = true; });
    if (m_engine.playNow)
        m_engine.playNow();
    else
        clock.startPlaying(clock.seconds(), 1);
}

} // namespace velotrine
