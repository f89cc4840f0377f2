#pragma once

namespace velotrine {

class RecordingController;
class RecordingSettingsStore;

// What the record bar needs of the application around it. Main thread.
class RecordBarHost {
public:
    virtual ~RecordBarHost() = default;
    // The recording plan's store.
    virtual RecordingSettingsStore& recordingSettings() = 0;
    // The recording session, made on first use.
    virtual RecordingController& ensureRecordingSession() = 0;
    virtual void dismissRecordingBar() = 0;
    virtual void hideAppForActiveRecording() = 0;
    virtual void focusMainWindow() = 0;
};

} // namespace velotrine
