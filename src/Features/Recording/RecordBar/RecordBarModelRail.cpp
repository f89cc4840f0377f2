#include "Features/Recording/RecordBar/RecordBarModel.h"

#include "Core/RecordingSettingsStore.h"
#include "Features/Recording/RecordBar/RecordBarStrings.h"

namespace velotrine {

bool RecordBarModel::isModeActive(SourcePanel panel) const
{
    const RecordingMode mode = settings().configuration().mode;
    switch (panel) {
    case SourcePanel::screen:
        return mode == RecordingMode::fullScreen || mode == RecordingMode::display;
    case SourcePanel::window:
        return mode == RecordingMode::window || mode == RecordingMode::application;
    case SourcePanel::area:
        return mode == RecordingMode::customArea || mode == RecordingMode::presetArea;
    case SourcePanel::device:
        return mode == RecordingMode::iPhoneiPad;
    }
    return false;
}

bool RecordBarModel::isOptionOn(RecordBarOption option) const
{
    const RecordingConfiguration& plan = settings().configuration();
    switch (option) {
    case RecordBarOption::microphone:
        return plan.captureMicrophone;
    case RecordBarOption::systemAudio:
        return plan.captureSystemAudio;
    case RecordBarOption::webcam:
        return plan.captureWebcam;
    case RecordBarOption::clickSounds:
        return plan.clickSounds;
    case RecordBarOption::typingSounds:
        return plan.typingSounds;
    }
    return false;
}

void RecordBarModel::selectSource(SourcePanel panel)
{
    if (m_openPanel == panel) {
        setOpenPanel(std::nullopt); // the open panel's button collapses it
        return;
    }
    static constexpr RecordingMode kModes[]
        = { RecordingMode::display, RecordingMode::window, RecordingMode::customArea, RecordingMode::iPhoneiPad };
    editPlan([panel](RecordingConfiguration& plan) { plan.setRecordingMode(kModes[int(panel)]); });
    m_assigningSlot = AssignSlot::primary;
    switch (panel) {
    case SourcePanel::screen:
        session().clearWindowSelection(false);
        break;
    case SourcePanel::window:
    case SourcePanel::device:
        break;
    case SourcePanel::area:
        if (slotOneWindow() && settings().configuration().secondaryCaptureKind == SecondaryCaptureKind::region) {
            // The window stays the main source; the crop is drawn for the B-roll slot. The
            // plan is saved as shown, so a restart finds a window recording.
            editPlan([](RecordingConfiguration& plan) { plan.mode = RecordingMode::window; });
            m_assigningSlot = AssignSlot::secondary;
            const bool opened = m_openPanel != SourcePanel::window;
            m_openPanel = SourcePanel::window;
            if (opened)
                reactToOpenPanel();
            m_banner = RecordBarStrings::brollCropInSlotTwo();
            syncPanelSize();
            emit changed();
            return;
        }
        session().clearWindowSelection(false);
        break;
    }
    m_openPanel = panel;
    reactToOpenPanel();
    syncPanelSize();
    emit changed();
}

void RecordBarModel::toggleOption(RecordBarOption option)
{
    switch (option) {
    case RecordBarOption::microphone:
        editPlan([](RecordingConfiguration& plan) { plan.captureMicrophone = !plan.captureMicrophone; });
        break;
    case RecordBarOption::systemAudio:
        editPlan([](RecordingConfiguration& plan) { plan.captureSystemAudio = !plan.captureSystemAudio; });
        break;
    case RecordBarOption::clickSounds:
        editPlan([](RecordingConfiguration& plan) { plan.clickSounds = !plan.clickSounds; });
        break;
    case RecordBarOption::webcam:
        toggleWebcam();
        break;
    case RecordBarOption::typingSounds:
        toggleTypingSounds();
        break;
    }
    emit changed();
}

void RecordBarModel::toggleWebcam()
{
    if (settings().configuration().captureWebcam) {
        editPlan([](RecordingConfiguration& plan) { plan.captureWebcam = false; });
        session().syncWebcamPreview();
    } else if (m_services.permissions.ensureCamera && !m_services.permissions.ensureCamera()) {
        setBanner(RecordBarStrings::cameraRefused());
    } else {
        editPlan([](RecordingConfiguration& plan) { plan.captureWebcam = true; });
        refreshCameras();
        if (std::optional<QString> message = session().syncWebcamPreview())
            setBanner(std::move(message));
    }
    // The footer's camera picker comes and goes with the webcam.
    syncPanelSize();
}

void RecordBarModel::toggleTypingSounds()
{
    editPlan([](RecordingConfiguration& plan) { plan.typingSounds = !plan.typingSounds; });
    const bool on = settings().configuration().typingSounds;
    if (on && m_services.permissions.ensureTypingCapture && !m_services.permissions.ensureTypingCapture(true)) {
        setBanner(RecordBarStrings::accessibilityForTyping());
        if (m_services.permissions.openAccessibilitySettings)
            m_services.permissions.openAccessibilitySettings();
    }
    syncPanelSize();
}

} // namespace velotrine
