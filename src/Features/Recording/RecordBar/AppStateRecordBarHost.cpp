#include "Features/Recording/RecordBar/AppStateRecordBarHost.h"

#include "App/AppRecordingHandOff.h"
#include "App/AppState.h"
#include "App/Services/RecordingSession.h"

namespace velotrine {

AppStateRecordBarHost::AppStateRecordBarHost(AppState& state)
    : m_state(state)
{
}

RecordingSettingsStore& AppStateRecordBarHost::recordingSettings() { return m_state.recordingSettings(); }

RecordingController& AppStateRecordBarHost::ensureRecordingSession()
{
    RecordingController* controller = m_state.recording().ensureRecordingSession().controller();
    Q_ASSERT(controller); // the running program's session always has one
    return *controller;
}

void AppStateRecordBarHost::dismissRecordingBar() { m_state.recording().dismissRecordingBar(); }

void AppStateRecordBarHost::hideAppForActiveRecording() { m_state.recording().hideAppForActiveRecording(); }

QCoro::Task<> AppStateRecordBarHost::openRecordingResult(RecordingResult result)
{
    QCoro::Task<> opening = m_state.recording().openRecordingResult(std::move(result));
    co_await opening;
}

void AppStateRecordBarHost::focusMainWindow() { m_state.recording().focusMainWindow(); }

} // namespace velotrine
