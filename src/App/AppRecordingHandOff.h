#pragma once

#include "App/AppState.h"

#include <QList>

#include <qcoro/qcorotask.h>

#include <cstdint>
#include <memory>
#include <optional>

namespace velotrine {

struct CanvasGradientPreset;
class RecordingSession;
struct RecordingResult;

// The recording hand-off of the application state: the record bar and its one recording
// session, the application's windows put away while a take runs and brought back after it,
// the stop shortcut, and the finished take opened as the project.
//
// Threads: main thread only. Owned by the AppState it hands off for; the state's services and
// stores outlive it.
class AppRecordingHandOff {
public:
    AppRecordingHandOff(AppState& state, const AppState::Services& services);
    ~AppRecordingHandOff();

    // Brings back windows still hidden, shows the record panel and marks the bar visible.
    void presentRecordingBar();
    // The session the record bar drives, made on first use and kept.
    RecordingSession& ensureRecordingSession();
    RecordingSession* recordingSession() const { return m_recordingSession.get(); }
    // Once a recording runs: takes down the pickers and overlays, puts the application's
    // windows away unless it is recorded itself, and arms the stop shortcut.
    void hideAppForActiveRecording();
    // Hides the record bar, disarms the shortcut and brings the windows back.
    void dismissRecordingBar();
    // Brings back the windows put away for the recording, and to the front.
    void restoreMainWindowsAfterRecording();
    // Stops a recording that runs or finishes, and opens what it yields.
    void stopActiveRecording();
    // Makes the finished recording the open project (with the editor defaults), saves it and
    // lists it.
    QCoro::Task<> openRecordingResult(RecordingResult result);
    // Brings the application's own windows forward: those shown or minimised, never tool
    // windows or the record panel.
    void focusMainWindow();
    const QList<std::uint64_t>& windowsHiddenForRecording() const { return m_windowsHiddenForRecording; }

    // The user's editor defaults written into a freshly recorded project.
    void applyEditorDefaults(VelotrineProject& project) const;
    // A mesh background picked from a project's identity; none without presets.
    static std::optional<CanvasGradientPreset> defaultRecordingMesh(
        const QUuid& id, const QList<CanvasGradientPreset>& presets);

private:
    void hideMainWindowsForRecording();
    void raiseRecordPanel();

    AppState& m_state;
    const AppState::Services& m_services;
    std::unique_ptr<RecordingSession> m_recordingSession;
    QList<std::uint64_t> m_windowsHiddenForRecording; // window ids, each once
};

} // namespace velotrine
