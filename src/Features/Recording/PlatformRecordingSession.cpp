#include "Features/Recording/PlatformRecordingSession.h"

#include "Features/Recording/RecordingController.h"
#include "Features/Recording/RecordingServices.h"

namespace velotrine {

namespace {

class ControllerSession final : public RecordingSession {
public:
    ControllerSession(RecordingSettingsStore& settings, EditorSettingsStore& editor)
        : m_controller(settings, editor, RecordingServices::platform())
    {
    }
    RecordingPhase phase() const override { return m_controller.phase(); }
    void dismissPickers() override { m_controller.dismissPickers(); }
    QFuture<std::optional<RecordingResult>> stop() override { return m_controller.stop(); }
    RecordingController* controller() override { return &m_controller; }
    void whenPhaseChanges(QObject& context, std::function<void()> changed) override
    {
        QObject::connect(&m_controller, &RecordingController::phaseChanged, &context, std::move(changed));
    }

private:
    RecordingController m_controller;
};

} // namespace

std::unique_ptr<RecordingSession> makePlatformRecordingSession(
    RecordingSettingsStore& settings, EditorSettingsStore& editor)
{
    return std::make_unique<ControllerSession>(settings, editor);
}

} // namespace velotrine
