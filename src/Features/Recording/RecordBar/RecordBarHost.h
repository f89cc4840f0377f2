#pragma once

#include "App/Services/RecordingResult.h"

#include <qcoro/qcorotask.h>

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
    // Opens a finished recording in the editor.
    virtual QCoro::Task<> openRecordingResult(RecordingResult result) = 0;
    virtual void focusMainWindow() = 0;
};

} // namespace velotrine
