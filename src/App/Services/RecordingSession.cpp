#include "App/Services/RecordingSession.h"

#include "Features/Recording/RecordingServices.h"

namespace velotrine {

namespace {

class ControllerSession final : public RecordingSession {
public:
    ControllerSession(RecordingSettingsStore& settings, EditorSettingsStore& editor)
        : m_controller(settings, editor, RecordingServices::platform())
    {
    }
    RecordingController::Phase phase() const override { return m_controller.phase(); }
    void dismissPickers() override { m_controller.dismissPickers(); }
    QFuture<std::optional<RecordingResult>> stop() override { return m_controller.stop(); }
    RecordingController* controller() override { return &m_controller; }

private:
    RecordingController m_controller;
};

} // namespace

std::unique_ptr<RecordingSession> RecordingSession::platform(
    RecordingSettingsStore& settings, EditorSettingsStore& editor)
{
    return std::make_unique<ControllerSession>(settings, editor);
}

} // namespace velotrine
