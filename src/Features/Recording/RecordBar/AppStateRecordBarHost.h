#pragma once

#include "Features/Recording/RecordBar/RecordBarHost.h"

namespace velotrine {

class AppState;

// The record bar's host over the application state.
class AppStateRecordBarHost final : public RecordBarHost {
public:
    explicit AppStateRecordBarHost(AppState& state);

    RecordingSettingsStore& recordingSettings() override;
    RecordingController& ensureRecordingSession() override;
    void dismissRecordingBar() override;
    void hideAppForActiveRecording() override;
    QCoro::Task<> openRecordingResult(RecordingResult result) override;
    void focusMainWindow() override;

private:
    AppState& m_state;
};

} // namespace velotrine
