#pragma once

namespace velotrine {

class EditorController;
class PlaybackEngine;

// The voiceover toggle: finishes a running take, or starts narration at the playhead and plays
// the timeline under it. The microphone check and the recorder's start are synchronous, so no
// second toggle can slip in before the recorder reports that it records. Main thread.
class VoiceoverRecordActions {
public:
    VoiceoverRecordActions(EditorController& controller, PlaybackEngine& engine);

    void toggleVoiceoverRecord();

private:
    EditorController& m_controller;
    PlaybackEngine& m_engine;
};

} // namespace velotrine
