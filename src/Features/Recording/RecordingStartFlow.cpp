// The start flow: permissions, the window and region pickers, the window refresh and the
// second source, then the screen road or the device road.

#include "Core/Models/RegionPreset.h"
#include "Core/RecordingSettingsStore.h"
#include "Features/Recording/RecordingController.h"
#include "Features/Recording/RecordingControllerSupport.h"

namespace velotrine {

namespace {

// A drawn region counts only from 32 × 32 points.
bool isUsableRegion(const std::optional<CGRectCodable>& region)
{
    return region && region->width >= 32.0 && region->height >= 32.0;
}

bool isDeviceMode(RecordingMode mode) { return mode == RecordingMode::iPhoneiPad; }

} // namespace

bool RecordingController::canStart() const
{
    // A second start while one runs would make a new package and report recording while
    // the frames still go to the first.
    return m_phase.kind == Phase::Kind::idle || m_phase.kind == Phase::Kind::error
        || m_phase.kind == Phase::Kind::pickingWindow || m_phase.kind == Phase::Kind::pickingRegion;
}

bool RecordingController::makeWindowPicker()
{
    m_windowPicker = m_services.makeWindowPicker ? m_services.makeWindowPicker() : nullptr;
    if (!m_windowPicker)
        setPhase(Phase::error(QStringLiteral("The window picker is not available")));
    return m_windowPicker != nullptr;
}

bool RecordingController::makeRegionPicker()
{
    m_regionPicker = m_services.makeRegionPicker ? m_services.makeRegionPicker() : nullptr;
    if (!m_regionPicker)
        setPhase(Phase::error(QStringLiteral("The region picker is not available")));
    return m_regionPicker != nullptr;
}

std::function<void()> RecordingController::cancelToIdle() const
{
    return [self = std::weak_ptr<RecordingController*>(m_self)] {
        if (RecordingController* controller = alive(self))
            controller->setPhase(Phase::idle());
    };
}

void RecordingController::startFlow()
{
    if (!canStart()) {
        qCInfo(lcRecording, "[Velotrine] Start ignored: a recording is running");
        return;
    }
    RecordingPermissions* permissions = m_services.permissions.get();
    const RecordingConfiguration& plan = m_settings.configuration();
    if (permissions && (!isDeviceMode(plan.mode) || plan.captureSecondWindow)) {
        try {
            permissions->ensureScreenRecording();
        } catch (const std::exception& error) {
            setPhase(Phase::error(localizedDescription(error)));
            return;
        }
    }
    if (permissions && m_settings.configuration().captureMicrophone && !permissions->ensureMicrophoneOptional()) {
        RecordingConfiguration changed = m_settings.configuration();
        changed.captureMicrophone = false;
        m_settings.setConfiguration(changed); // saved by the next persist()
    }
    if (permissions && m_settings.configuration().captureWebcam) {
        try {
            permissions->ensureCamera();
        } catch (const std::exception& error) {
            setPhase(Phase::error(localizedDescription(error)));
            return;
        }
    }
    if (permissions && !isDeviceMode(m_settings.configuration().mode))
        permissions->ensureTypingCapturePermissions(true);
    m_selectedRegion.reset();

    switch (m_settings.configuration().mode) {
    case RecordingMode::fullScreen:
    case RecordingMode::display:
        m_selectedWindow.reset();
        if (prepareSecondaryBeforeCapture())
            beginCapture();
        return;
    case RecordingMode::customArea:
    case RecordingMode::presetArea: {
        m_selectedWindow.reset();
        const std::optional<CGRectCodable> region = m_settings.configuration().region;
        if (!isUsableRegion(region)) {
            openRegionPickerForStart();
            return;
        }
        m_selectedRegion = region->rect();
        if (prepareSecondaryBeforeCapture())
            beginCapture();
        return;
    }
    case RecordingMode::window:
    case RecordingMode::application:
        if (!m_selectedWindowCachedID && !m_selectedWindow) {
            openWindowPickerForStart();
            return;
        }
        refreshSelectedWindowIfNeeded();
        if (prepareSecondaryBeforeCapture())
            beginCapture();
        return;
    case RecordingMode::iPhoneiPad:
        m_selectedWindow.reset(); // the cached id stays: the device road finds it again
        beginDeviceCapture();
        return;
    }
}

void RecordingController::openRegionPickerForStart()
{
    setPhase(Phase::pickingRegion());
    if (!makeRegionPicker())
        return;
    const RecordingConfiguration& plan = m_settings.configuration();
    std::optional<QSizeF> presetSize;
    if (plan.mode == RecordingMode::presetArea && plan.preset) {
        for (const RegionPreset& row : RegionPreset::builtIn()) {
            if (row.label == *plan.preset) {
                presetSize = QSizeF(row.width, row.height);
                break;
            }
        }
    }
    std::weak_ptr<RecordingController*> self = m_self;
    m_regionPicker->begin(
        presetSize, plan.displayID, true,
        [self](const QRectF& rect) {
            postToMainThreadIfAlive(self, [rect](RecordingController& controller) {
                controller.m_selectedRegion = rect;
                RecordingConfiguration changed = controller.m_settings.configuration();
                changed.region = CGRectCodable::fromRect(rect);
                controller.m_settings.setConfiguration(changed);
                controller.applyDisplay(rect, false);
                controller.m_settings.persist();
                if (controller.prepareSecondaryBeforeCapture())
                    controller.beginCapture();
            });
        },
        cancelToIdle());
}

void RecordingController::openWindowPickerForStart()
{
    setPhase(Phase::pickingWindow());
    if (!makeWindowPicker())
        return;
    std::weak_ptr<RecordingController*> self = m_self;
    try {
        m_windowPicker->begin(
            [self](const ShareableWindow& window) {
                postToMainThreadIfAlive(self, [window](RecordingController& controller) {
                    controller.selectWindow(window);
                    if (controller.prepareSecondaryBeforeCapture())
                        controller.beginCapture();
                });
            },
            cancelToIdle());
    } catch (const std::exception& error) {
        setPhase(Phase::error(localizedDescription(error)));
    }
}

namespace {

// Re-finds a slot's window by id in fresh content; a vanished window stays selected.
void refreshWindowSlot(ShareableContentSource* source, std::optional<std::uint32_t> wanted,
    std::optional<ShareableWindow>& window, std::optional<QString>& cachedTitle,
    std::shared_ptr<const ShareableContentSnapshot>& retained)
{
    if (!wanted || !source)
        return;
    std::shared_ptr<const ShareableContentSnapshot> content;
    try {
        content = std::make_shared<const ShareableContentSnapshot>(source->current(true, false));
    } catch (const std::exception& error) {
        qCInfo(lcRecording, "[Velotrine] Window refresh failed: %s", qUtf8Printable(localizedDescription(error)));
        return;
    }
    retained = content;
    const ShareableWindow* found = content->window(*wanted);
    if (!found)
        return;
    window = *found;
    QString title = found->title.value_or(QString()).trimmed();
    if (title.isEmpty()) {
        if (found->owningApplication)
            title = found->owningApplication->applicationName;
        else
            return; // keeps the cached title
    }
    cachedTitle = title;
}

} // namespace

void RecordingController::refreshSelectedWindowIfNeeded()
{
    refreshWindowSlot(m_services.content.get(), slotOneWindowID(m_selectedWindowCachedID, m_selectedWindow),
        m_selectedWindow, m_selectedWindowCachedTitle, m_retainedShareableContent);
    emit stateChanged();
}

void RecordingController::refreshSelectedWindow2IfNeeded()
{
    refreshWindowSlot(m_services.content.get(), slotOneWindowID(m_selectedWindow2CachedID, m_selectedWindow2),
        m_selectedWindow2, m_selectedWindow2CachedTitle, m_retainedShareableContent);
    emit stateChanged();
}

bool RecordingController::prepareSecondaryBeforeCapture()
{
    const RecordingConfiguration& plan = m_settings.configuration();
    switch (plan.secondaryCaptureKind) {
    case SecondaryCaptureKind::none:
        return true;
    case SecondaryCaptureKind::window:
        refreshSelectedWindow2IfNeeded();
        if (!m_selectedWindow2CachedID && !m_selectedWindow2) {
            pickSecondWindowThenCapture();
            return false;
        }
        return true;
    case SecondaryCaptureKind::display:
        if (!plan.secondaryDisplayID) {
            setPhase(Phase::error(QStringLiteral("Select a B-roll display first")));
            return false;
        }
        return true;
    case SecondaryCaptureKind::region:
        if (!isUsableRegion(plan.secondaryRegion)) {
            setPhase(Phase::error(QStringLiteral("Draw a B-roll crop area first")));
            return false;
        }
        m_selectedSecondaryRegion = plan.secondaryRegion->rect();
        return true;
    }
    return true;
}

void RecordingController::pickSecondWindowThenCapture()
{
    setPhase(Phase::pickingWindow());
    if (!makeWindowPicker())
        return;
    const std::optional<std::uint32_t> slotOne = slotOneWindowID(m_selectedWindowCachedID, m_selectedWindow);
    std::weak_ptr<RecordingController*> self = m_self;
    try {
        m_windowPicker->begin(
            [self, slotOne](const ShareableWindow& window) {
                postToMainThreadIfAlive(self, [slotOne, window](RecordingController& controller) {
                    if (slotOne && *slotOne == window.windowID) {
                        controller.setPhase(Phase::error(QStringLiteral("Pick a different window for Window 2")));
                        return;
                    }
                    controller.selectWindow2(window);
                    controller.beginCapture();
                });
            },
            cancelToIdle());
    } catch (const std::exception& error) {
        setPhase(Phase::error(localizedDescription(error)));
    }
}

} // namespace velotrine
