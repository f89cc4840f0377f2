#include "Features/Recording/RecordBar/RecordBarModel.h"

#include "Core/RecordingSettingsStore.h"
#include "Features/Recording/RecordBar/RecordBarCropSize.h"
#include "Features/Recording/RecordBar/RecordBarStrings.h"

#include <QTimer>

namespace velotrine {

namespace {

// "Windows (12)", or "Windows" with nothing listed.
QString windowsCount(qsizetype count)
{
    return count > 0 ? QStringLiteral("Windows (%1)").arg(count) : QStringLiteral("Windows");
}

} // namespace

RecordBarModel::WindowCardFlags RecordBarModel::windowCardFlags(std::uint32_t windowID) const
{
    const std::optional<std::uint32_t> one = slotOneWindow();
    const bool isOne = one && *one == windowID;
    WindowCardFlags flags;
    // In the device panel the slot-1 window goes along beside the phone, as slot 2.
    if (m_openPanel == SourcePanel::device) {
        flags.isSlot2 = isOne;
    } else {
        const std::optional<std::uint32_t> two = slotTwoWindow();
        flags.isSlot1 = isOne;
        flags.isSlot2 = two && *two == windowID;
    }
    flags.isSelected = flags.isSlot1 || flags.isSlot2;
    return flags;
}

QString RecordBarModel::windowOptionsHeader() const
{
    const SecondaryCaptureKind kind = plan().secondaryCaptureKind;
    const QString windows = windowsCount(m_windowStore->items().size());
    const bool secondary = m_assigningSlot == AssignSlot::secondary;
    if (!slotOneWindow() && kind == SecondaryCaptureKind::none)
        return windows + QStringLiteral(" \u2014 tap to select.");
    if (secondary && kind == SecondaryCaptureKind::window)
        return windows + QStringLiteral(" \u2014 tap to fill slot 2.");
    if (secondary && kind == SecondaryCaptureKind::display)
        return QStringLiteral("Displays \u2014 tap to fill slot 2.");
    if (secondary && kind == SecondaryCaptureKind::region)
        return QStringLiteral("B-roll area \u2014 pick a screen and draw a crop.");
    return windows + QStringLiteral(" \u2014 tap to fill slot 1.");
}

bool RecordBarModel::windowPanelShowsGrid() const
{
    // While slot 1 is being assigned the grid shows for every kind, under the B-roll crop
    // panel too, so "Show main window list" brings it back.
    return m_assigningSlot == AssignSlot::primary || plan().secondaryCaptureKind == SecondaryCaptureKind::window;
}

void RecordBarModel::selectWindowPreview(std::uint32_t windowID)
{
    // Only the latest tap's wait brings the panel back.
    if (m_raiseSettle)
        m_raiseSettle->stop();
    setBanner(std::nullopt);
    const WindowPreviewStore::Resolved resolved = m_windowStore->resolveWindow(windowID);
    if (!resolved.window) {
        setBanner(RecordBarStrings::windowUnavailable());
        syncPanelSize();
        return;
    }
    const ShareableWindow& window = *resolved.window;
    RecordingController& controller = session();
    const SecondaryCaptureKind kind = plan().secondaryCaptureKind;
    const auto refuse = [this] {
        setBanner(RecordBarStrings::brollWindowMustDiffer());
        syncPanelSize();
    };
    const auto setMode = [this](RecordingMode mode) {
        RecordingConfiguration changed = settings().configuration();
        changed.mode = mode;
        settings().setConfiguration(changed);
    };
    if (m_openPanel == SourcePanel::device) {
        controller.selectWindow(window, resolved.content);
        RecordingConfiguration changed = settings().configuration();
        changed.setRecordingMode(RecordingMode::iPhoneiPad);
        changed.applySecondaryCaptureKind(SecondaryCaptureKind::window);
        settings().setConfiguration(changed);
        setAssigningSlot(AssignSlot::secondary);
    } else if (m_openPanel == SourcePanel::screen) {
        if (kind != SecondaryCaptureKind::window) {
            controller.selectWindow(window, resolved.content);
            setMode(RecordingMode::window);
            setAssigningSlot(AssignSlot::primary);
        } else {
            if (slotOneWindow() == windowID)
                return refuse();
            controller.selectWindow2(window, resolved.content);
            setMode(RecordingMode::display);
            setAssigningSlot(AssignSlot::secondary);
        }
    } else if (m_assigningSlot == AssignSlot::secondary && kind == SecondaryCaptureKind::window) {
        if (slotOneWindow() == windowID)
            return refuse();
        controller.selectWindow2(window, resolved.content);
        setMode(RecordingMode::window);
    } else {
        // The window leaves slot 2 before it fills slot 1; that turns a window B-roll off.
        if (slotTwoWindow() == windowID)
            controller.clearWindow2Selection();
        controller.selectWindow(window, resolved.content);
        setMode(RecordingMode::window);
        setAssigningSlot(
            plan().secondaryCaptureKind == SecondaryCaptureKind::window ? AssignSlot::secondary : AssignSlot::primary);
    }
    settings().persist();
    syncPanelSize();
    emit changed();
    if (m_services.windowFocus)
        m_services.windowFocus->focus(window);
    // The panel comes back in front of the raised window.
    if (!m_raiseSettle) {
        m_raiseSettle = new QTimer(this);
        m_raiseSettle->setObjectName(QStringLiteral("velotrine-raise-settle"));
        m_raiseSettle->setSingleShot(true);
        m_raiseSettle->setTimerType(Qt::PreciseTimer);
        m_raiseSettle->setInterval(kRaiseSettleMs);
        connect(m_raiseSettle, &QTimer::timeout, this, [this] {
            if (m_services.bringPanelToFront)
                m_services.bringPanelToFront();
        });
    }
    m_raiseSettle->start();
}

std::optional<std::uint32_t> RecordBarModel::listedDisplay(std::optional<std::uint32_t> id) const
{
    if (!id)
        return std::nullopt;
    for (const CaptureDisplayInfo& display : m_displayStore->displays())
        if (display.displayID == *id)
            return id;
    return std::nullopt;
}

std::optional<std::uint32_t> RecordBarModel::firstDisplay(bool main) const
{
    for (const CaptureDisplayInfo& display : m_displayStore->displays())
        if (display.isMain == main)
            return display.displayID;
    return std::nullopt;
}

std::optional<std::uint32_t> RecordBarModel::resolvedCropDisplayID() const
{
    if (const std::optional<std::uint32_t> saved = listedDisplay(plan().displayID))
        return saved;
    if (const std::optional<std::uint32_t> main = firstDisplay(true))
        return main;
    if (!m_displayStore->displays().isEmpty())
        return m_displayStore->displays().front().displayID;
    return std::nullopt;
}

std::optional<std::uint32_t> RecordBarModel::resolvedSecondaryCropDisplayID() const
{
    // The B-roll crop defaults to a display other than the main one.
    if (const std::optional<std::uint32_t> saved = listedDisplay(plan().secondaryDisplayID))
        return saved;
    if (const std::optional<std::uint32_t> other = firstDisplay(false))
        return other;
    return firstDisplay(true);
}

std::optional<CaptureDisplayInfo> RecordBarModel::cropCardDisplay() const
{
    const QList<CaptureDisplayInfo>& displays = m_displayStore->displays();
    const std::optional<std::uint32_t> id = resolvedCropDisplayID();
    for (const CaptureDisplayInfo& display : displays)
        if (id && display.displayID == *id)
            return display;
    for (const CaptureDisplayInfo& display : displays)
        if (display.isMain)
            return display;
    if (!displays.isEmpty())
        return displays.front();
    return std::nullopt;
}

void RecordBarModel::chooseCropDisplay(std::uint32_t displayID, bool forSecondary)
{
    editPlan([displayID, forSecondary](RecordingConfiguration& plan) {
        (forSecondary ? plan.secondaryDisplayID : plan.displayID) = displayID;
    });
    emit changed();
}

void RecordBarModel::pickRegion(bool forSecondary, std::optional<QSizeF> pixels)
{
    const std::optional<std::uint32_t> display
        = forSecondary ? resolvedSecondaryCropDisplayID() : resolvedCropDisplayID();
    session().pickRegion(forSecondary, pixels, display);
}

QList<RegionPreset> RecordBarModel::offeredPresets() { return RegionPreset::builtIn().mid(0, 6); }

void RecordBarModel::setCustomCropWidth(const QString& text)
{
    if (m_customCropWidth == text)
        return;
    m_customCropWidth = text;
    emit changed();
}

void RecordBarModel::setCustomCropHeight(const QString& text)
{
    if (m_customCropHeight == text)
        return;
    m_customCropHeight = text;
    emit changed();
}

void RecordBarModel::placeCustomSizedCrop(bool forSecondary)
{
    const std::int64_t width = RecordBarCropSize::parse(m_customCropWidth);
    const std::int64_t height = RecordBarCropSize::parse(m_customCropHeight);
    if (!RecordBarCropSize::isPlaceable(width, height)) {
        setBanner(RecordBarStrings::enterCropSize());
        return;
    }
    setBanner(std::nullopt);
    pickRegion(forSecondary, QSizeF(double(width), double(height)));
}

void RecordBarModel::clearRegion()
{
    editPlan([](RecordingConfiguration& plan) { plan.region.reset(); });
    emit changed();
}

void RecordBarModel::clearSecondaryCrop()
{
    editPlan([](RecordingConfiguration& plan) { plan.secondaryRegion.reset(); });
    syncPanelSize();
    emit changed();
}

bool RecordBarModel::isDeviceSelected(const DeviceInfo& device) const
{
    if (const std::optional<QString>& saved = plan().deviceUniqueID)
        return *saved == device.uniqueID;
    return !m_deviceList.isEmpty() && m_deviceList.front().uniqueID == device.uniqueID;
}

void RecordBarModel::selectDevice(const QString& uniqueID)
{
    editPlan([&uniqueID](RecordingConfiguration& plan) {
        plan.deviceUniqueID = uniqueID;
        plan.setRecordingMode(RecordingMode::iPhoneiPad);
    });
    emit changed();
}

void RecordBarModel::setDesktopWindowBroll(bool on)
{
    if (on) {
        applySecondaryKind(SecondaryCaptureKind::window);
        return;
    }
    applySecondaryKind(SecondaryCaptureKind::none);
    // The window that went along beside the phone is forgotten, with its content.
    session().clearWindowSelection(true);
    session().clearWindow2Selection();
    syncPanelSize();
    emit changed();
}

void RecordBarModel::chooseDeviceBroll(SecondaryCaptureKind kind)
{
    applySecondaryKind(kind);
    if (kind == SecondaryCaptureKind::none)
        session().clearWindowSelection(false);
    emit changed();
}

QString RecordBarModel::deviceBrollTitle() const
{
    return session().selectedWindowTitle().value_or(RecordBarStrings::notSelected());
}

QImage RecordBarModel::deviceBrollThumbnail() const { return windowThumbnail(slotOneWindow()); }

} // namespace velotrine
