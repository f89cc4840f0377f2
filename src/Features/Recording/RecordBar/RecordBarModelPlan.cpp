#include "Features/Recording/RecordBar/RecordBarModel.h"

#include "Core/RecordingSettingsStore.h"
#include "Features/Recording/RecordBar/RecordBarPlanChecks.h"
#include "Features/Recording/RecordBar/RecordBarStrings.h"

#include <QPointer>

namespace velotrine {

namespace {

bool isScreenMode(RecordingMode mode) { return mode == RecordingMode::fullScreen || mode == RecordingMode::display; }
bool isWindowMode(RecordingMode mode) { return mode == RecordingMode::window || mode == RecordingMode::application; }
bool isAreaMode(RecordingMode mode) { return mode == RecordingMode::customArea || mode == RecordingMode::presetArea; }

// "640×360": whole numbers, fractions dropped.
QString sizeTitle(const CGRectCodable& rect)
{
    return QStringLiteral("%1\u00d7%2").arg(qint64(rect.width)).arg(qint64(rect.height));
}

const CaptureDisplayInfo* listed(const QList<CaptureDisplayInfo>& displays, std::optional<std::uint32_t> id)
{
    if (!id)
        return nullptr;
    for (const CaptureDisplayInfo& display : displays)
        if (display.displayID == *id)
            return &display;
    return nullptr;
}

} // namespace

void RecordBarModel::setAssigningSlot(AssignSlot slot)
{
    if (m_assigningSlot == slot)
        return;
    m_assigningSlot = slot;
    emit changed();
}

std::optional<std::uint32_t> RecordBarModel::resolvedPrimaryDisplayID() const
{
    const RecordingConfiguration& plan = settings().configuration();
    if (!isScreenMode(plan.mode))
        return std::nullopt;
    if (plan.displayID)
        return plan.displayID;
    for (const CaptureDisplayInfo& display : m_displayStore->displays())
        if (display.isMain)
            return display.displayID;
    return std::nullopt;
}

QImage RecordBarModel::windowThumbnail(std::optional<std::uint32_t> windowID) const
{
    if (!windowID)
        return {};
    for (const WindowPreviewItem& item : m_windowStore->items())
        if (item.id == *windowID)
            return item.thumbnail;
    return {};
}

QString RecordBarModel::primaryPlanTitle() const
{
    const RecordingConfiguration& plan = settings().configuration();
    if (isScreenMode(plan.mode)) {
        const CaptureDisplayInfo* display = listed(m_displayStore->displays(), resolvedPrimaryDisplayID());
        return display ? display->name : RecordBarStrings::selectDisplay();
    }
    if (isWindowMode(plan.mode))
        return session().selectedWindowTitle().value_or(RecordBarStrings::selectWindow());
    if (isAreaMode(plan.mode))
        return plan.region ? sizeTitle(*plan.region) : RecordBarStrings::drawRegion();
    for (const DeviceInfo& device : m_deviceList)
        if (plan.deviceUniqueID && device.uniqueID == *plan.deviceUniqueID)
            return device.name;
    return m_deviceList.isEmpty() ? RecordBarStrings::selectDevice() : m_deviceList.front().name;
}

QImage RecordBarModel::primaryPlanThumbnail() const
{
    const RecordingConfiguration& plan = settings().configuration();
    if (isScreenMode(plan.mode)) {
        const std::optional<std::uint32_t> id = resolvedPrimaryDisplayID();
        return id ? m_displayStore->thumbnails().value(*id) : QImage();
    }
    if (isWindowMode(plan.mode))
        return windowThumbnail(slotOneWindow());
    if (isAreaMode(plan.mode))
        return plan.region ? m_displayStore->thumbnail(plan.region->rect()) : QImage();
    return {};
}

QString RecordBarModel::secondaryPlanTitle() const
{
    const RecordingConfiguration& plan = settings().configuration();
    switch (plan.secondaryCaptureKind) {
    case SecondaryCaptureKind::window:
        return session().selectedWindow2Title().value_or(RecordBarStrings::selectWindow());
    case SecondaryCaptureKind::display: {
        const CaptureDisplayInfo* display = listed(m_displayStore->displays(), plan.secondaryDisplayID);
        return display ? display->name : RecordBarStrings::selectDisplay();
    }
    case SecondaryCaptureKind::region:
        return plan.secondaryRegion ? sizeTitle(*plan.secondaryRegion) : RecordBarStrings::drawArea();
    case SecondaryCaptureKind::none:
        break;
    }
    return {};
}

QImage RecordBarModel::secondaryPlanThumbnail() const
{
    const RecordingConfiguration& plan = settings().configuration();
    switch (plan.secondaryCaptureKind) {
    case SecondaryCaptureKind::window:
        return windowThumbnail(slotTwoWindow());
    case SecondaryCaptureKind::display:
        return plan.secondaryDisplayID ? m_displayStore->thumbnails().value(*plan.secondaryDisplayID) : QImage();
    case SecondaryCaptureKind::region:
        return plan.secondaryRegion ? m_displayStore->thumbnail(plan.secondaryRegion->rect()) : QImage();
    case SecondaryCaptureKind::none:
        break;
    }
    return {};
}

QString RecordBarModel::planHint(SourcePanel panel) const
{
    const RecordingConfiguration& plan = settings().configuration();
    if (m_assigningSlot == AssignSlot::secondary) {
        switch (plan.secondaryCaptureKind) {
        case SecondaryCaptureKind::window:
            return RecordBarStrings::hintSlotTwoWindow();
        case SecondaryCaptureKind::display:
            return RecordBarStrings::hintSlotTwoDisplay();
        case SecondaryCaptureKind::region:
            return RecordBarStrings::hintSlotTwoArea();
        case SecondaryCaptureKind::none:
            break;
        }
    }
    if (isWindowMode(plan.mode))
        return RecordBarStrings::hintSlotOneWindow();
    switch (panel) {
    case SourcePanel::screen:
        return RecordBarStrings::hintSlotOneDisplay();
    case SourcePanel::window:
        return RecordBarStrings::hintSlotOneWindow();
    case SourcePanel::area:
        return RecordBarStrings::hintArea();
    case SourcePanel::device:
        return plan.secondaryCaptureKind == SecondaryCaptureKind::window ? RecordBarStrings::hintDeviceWithWindow()
                                                                         : RecordBarStrings::hintDevice();
    }
    return {};
}

bool RecordBarModel::planHasFilledPreview(SourcePanel panel) const
{
    const RecordingConfiguration& plan = settings().configuration();
    switch (panel) {
    case SourcePanel::screen:
    case SourcePanel::window:
        return !primaryPlanThumbnail().isNull()
            && (plan.secondaryCaptureKind == SecondaryCaptureKind::none || !secondaryPlanThumbnail().isNull());
    case SourcePanel::area:
        return plan.region && plan.region->width >= RecordBarPlanChecks::kMinimumRegionSide
            && plan.region->height >= RecordBarPlanChecks::kMinimumRegionSide;
    case SourcePanel::device:
        if (plan.deviceUniqueID)
            return true;
        if (m_deviceList.isEmpty())
            return false;
        return plan.secondaryCaptureKind != SecondaryCaptureKind::window || slotOneWindow().has_value();
    }
    return false;
}

void RecordBarModel::applySecondaryKind(SecondaryCaptureKind kind)
{
    const SecondaryCaptureKind before = settings().configuration().secondaryCaptureKind;
    // The new kind goes into the store first, so the controller's clears below never meet
    // their own kind (each resets a kind it clears).
    RecordingConfiguration plan = settings().configuration();
    plan.applySecondaryCaptureKind(kind);
    settings().setConfiguration(plan);
    RecordingController& controller = session();
    switch (kind) {
    case SecondaryCaptureKind::region:
        controller.clearWindow2Selection();
        setAssigningSlot(AssignSlot::secondary);
        refreshDisplays();
        break;
    case SecondaryCaptureKind::display:
        controller.clearWindow2Selection();
        controller.clearSecondaryRegion();
        setAssigningSlot(AssignSlot::secondary);
        refreshDisplays();
        break;
    case SecondaryCaptureKind::window:
        controller.clearSecondaryDisplay();
        controller.clearSecondaryRegion();
        setAssigningSlot(AssignSlot::secondary);
        refreshWindows();
        break;
    case SecondaryCaptureKind::none:
        controller.clearWindow2Selection();
        controller.clearSecondaryDisplay();
        controller.clearSecondaryRegion();
        setAssigningSlot(AssignSlot::primary);
        break;
    }
    if (settings().configuration().secondaryCaptureKind != before) {
        settings().persist();
        syncPanelSize();
    }
    emit changed();
}

void RecordBarModel::selectDisplay(const CaptureDisplayInfo& display)
{
    setBanner(std::nullopt);
    if (m_assigningSlot == AssignSlot::secondary) {
        if (settings().configuration().secondaryCaptureKind == SecondaryCaptureKind::display) {
            const std::optional<std::uint32_t> main = resolvedPrimaryDisplayID();
            if (!main || *main != display.displayID)
                session().selectSecondaryDisplay(display.displayID, display.name);
            else
                setBanner(RecordBarStrings::brollDisplayMustDiffer());
            syncPanelSize();
            emit changed();
            return;
        }
        // Slot 2 is not a display: the tap chooses the main display.
        setAssigningSlot(AssignSlot::primary);
    }
    if (settings().configuration().secondaryDisplayID == display.displayID)
        session().clearSecondaryDisplay();
    session().clearWindowSelection(false);
    editPlan([&display](RecordingConfiguration& plan) {
        plan.displayID = display.displayID;
        plan.mode = RecordingMode::display;
    });
    syncPanelSize();
    emit changed();
}

void RecordBarModel::refreshDisplays() { runDisplayRefresh(); }

QCoro::Task<> RecordBarModel::runDisplayRefresh()
{
    QPointer<RecordBarModel> self(this);
    const int generation = ++m_displayGeneration;
    QCoro::Task<> refreshing = m_displayStore->refresh();
    co_await refreshing;
    // An older refresh ending after a newer one started leaves the plan to the newer.
    if (!self || generation != m_displayGeneration)
        co_return;
    const QList<CaptureDisplayInfo>& displays = m_displayStore->displays();
    const std::optional<std::uint32_t> saved = settings().configuration().displayID;
    if (!listed(displays, saved)) {
        std::optional<std::uint32_t> chosen;
        for (const CaptureDisplayInfo& display : displays)
            if (display.isMain) {
                chosen = display.displayID;
                break;
            }
        if (!chosen && !displays.isEmpty())
            chosen = displays.front().displayID;
        editPlan([&chosen](RecordingConfiguration& plan) { plan.displayID = chosen; });
    }
    syncPanelSize();
    emit changed();
}

void RecordBarModel::refreshWindows() { runWindowRefresh(); }

QCoro::Task<> RecordBarModel::runWindowRefresh()
{
    QPointer<RecordBarModel> self(this);
    // With or without the application's own windows, as the plan says now.
    QCoro::Task<> refreshing = m_windowStore->refresh(settings().configuration().includeAppInCapture);
    co_await refreshing;
    if (self)
        syncPanelSize();
}

void RecordBarModel::setCaptureQuality(CaptureQuality quality)
{
    editPlan([quality](RecordingConfiguration& plan) { plan.captureQuality = quality; });
    emit changed();
}

void RecordBarModel::setIncludeAppInCapture(bool include)
{
    // The plan's change reloads the window list where one is shown.
    settings().setIncludeAppInCapture(include);
    emit changed();
}

void RecordBarModel::refreshCameras()
{
    m_cameraList = m_services.cameras ? m_services.cameras() : QList<CameraInfo>();
    emit changed();
}

std::optional<QString> RecordBarModel::shownCamera() const
{
    if (const std::optional<QString>& saved = settings().configuration().webcamDeviceUniqueID)
        return saved;
    if (m_cameraList.isEmpty())
        return std::nullopt;
    return m_cameraList.front().uniqueID;
}

void RecordBarModel::chooseCamera(const QString& uniqueID)
{
    if (std::optional<QString> message = session().switchWebcamCamera(uniqueID))
        setBanner(std::move(message));
    emit changed();
}

} // namespace velotrine
