#pragma once

#include "Core/EditorSettingsStore.h"
#include "Core/RecordingSettingsStore.h"
#include "Core/Utilities/UserDefaults.h"
#include "Features/Recording/RecordBar/RecordBarHost.h"
#include "Features/Recording/RecordingController.h"

#include <QTemporaryDir>

namespace velotrine {

// A recording session without engines, on a plan in a temporary file: enough for the bar
// to show its idle forms (the design gallery, the benchmarks). Asks of the application
// are ignored.
class IdleRecordBarHost final : public RecordBarHost {
public:
    explicit IdleRecordBarHost(RecordingMode mode = RecordingMode::display);

    RecordingSettingsStore& recordingSettings() override { return m_settings; }
    RecordingController& ensureRecordingSession() override { return m_controller; }
    void dismissRecordingBar() override { }
    void hideAppForActiveRecording() override { }
    QCoro::Task<> openRecordingResult(RecordingResult) override { co_return; }
    void focusMainWindow() override { }

private:
    QTemporaryDir m_folder;
    UserDefaults m_defaults;
    RecordingSettingsStore m_settings;
    EditorSettingsStore m_editorSettings;
    RecordingController m_controller;
};

} // namespace velotrine
