#include "Features/Recording/RecordBar/RecordingPanelController.h"

#include "App/DesignSystem/SystemContrast.h"
#include "Core/Utilities/UserDefaults.h"
#include "Features/Recording/RecordBar/AppStateRecordBarHost.h"
#include "Features/Recording/RecordBar/RecordBarModel.h"
#include "Features/Recording/RecordBar/RecordPanelPlacement.h"
#include "Features/Recording/RecordBar/RecordPanelWindow.h"
#include "Features/Recording/RecordBar/RecordingFloatingBar.h"
#include "Features/Recording/RecordingStopHotkey.h"
#include "Features/Recording/WebcamPreviewController.h"
#include "Platform/Capture/Camera/V4l2CameraBackend.h"
#include "Platform/Capture/Wayland/PortalCursorFeed.h"
#include "Platform/Capture/X11/X11PanelWindow.h"

#include <QGuiApplication>
#include <QLayout>
#include <QScreen>
#include <QWindow>

#include <cmath>

namespace velotrine {

namespace {

// A move within this distance of where the controller put the panel is the window
// manager reporting the controller's own move late.
constexpr int kOwnMoveSlack = 1;

// The bar of the running application over its state.
QWidget* makeApplicationBar(AppState& state, RecordingPanelController& panel)
{
    RecordBarModel::Services services;
    services.host = std::make_shared<AppStateRecordBarHost>(state);
    services.permissions = RecordBarPermissions::platform();
    services.resizePanel = [panel = &panel](double width, double height) { panel->resizeToFit(width, height); };
    services.hideWebcamPreview = [] { WebcamPreviewController::shared().hide(); };
    services.devices = DeviceCaptureBackend::platform();
    services.positionBesideCaptureTarget
        = [panel = &panel](const QRectF& rootPixels) { panel->positionBesideCaptureTarget(rootPixels); };
    services.bringPanelToFront = [panel = &panel] { panel->bringToFront(); };
    services.windowFocus = WindowFocusService::platform();
    services.stopHotkeyArmed = [] { return RecordingStopHotkey::shared().isArmed(); };
    services.stopHotkeyWatchesDesktop = [] { return RecordingStopHotkey::shared().isWatchingDesktop(); };
    services.reduceTransparency = [] { return SystemContrast::instance().prefersHigherContrast(); };
    services.watchReduceTransparency = [](QObject* context, std::function<void()> changed) {
        QObject::connect(&SystemContrast::instance(), &SystemContrast::changed, context, std::move(changed));
    };
    // A portal take with the pointer as metadata has begun the feed by the time it records.
    services.pointerPlaceKnown = [] { return PortalCursorFeed::shared()->isActive(); };
    services.displaySources = DisplayPreviewStore::Services::platform();
    services.windowSources = WindowPreviewStore::Services::platform();
    // The webcam recording's own kind of backend, over the same device nodes.
    services.cameras = [] { return WebcamRecorder::listedCameras(V4l2CameraBackend()); };
    return new RecordingFloatingBar(x11panel::hasCompositingManager(), new RecordBarModel(std::move(services)));
}

} // namespace

const std::shared_ptr<RecordingPanelController>& RecordingPanelController::shared()
{
    static const auto* controller = new std::shared_ptr<RecordingPanelController>(
        std::make_shared<RecordingPanelController>(Services { &UserDefaults::standard(), {}, &makeApplicationBar }));
    return *controller;
}

RecordingPanelController::RecordingPanelController(Services services)
    : m_services(std::move(services))
{
    Q_ASSERT(m_services.defaults);
    // Losing or regaining the active state must not leave the bar behind other windows.
    if (qGuiApp)
        connect(
            qGuiApp, &QGuiApplication::applicationStateChanged, this, [this] { bringToFront(); }, Qt::QueuedConnection);
}

RecordingPanelController::~RecordingPanelController() { delete m_panel.data(); }

QWidget* RecordingPanelController::panel() const { return m_panel.data(); }

RecordPanelScreens RecordingPanelController::screens() const
{
    return m_services.screens ? m_services.screens() : RecordPanelScreens::current();
}

void RecordingPanelController::show(AppState& state)
{
    showBar(m_services.makeBar ? m_services.makeBar(state, *this) : new QWidget);
}

void RecordingPanelController::showBar(QWidget* bar)
{
    m_wantsVisible = true;
    const bool firstShow = !m_panel;
    if (firstShow) {
        m_panel = new RecordPanelWindow;
        connect(m_panel, &RecordPanelWindow::moved, this, &RecordingPanelController::panelMoved);
    }
    m_panel->setBar(bar);
    const QSizeF size = firstShow ? RecordPanelPlacement::showSize(fittingSize(), { 72, 560 })
                                  : RecordPanelPlacement::showSize(fittingSize(), { 64, 120 });
    if (firstShow) {
        const RecordPanelScreens all = screens();
        std::optional<QPointF> origin = loadSavedOrigin();
        if (origin)
            origin = RecordPanelPlacement::clampOrigin(*origin, size, all);
        else
            origin = RecordPanelPlacement::originNearTop(size, all);
        applyFrame(origin.value_or(QPointF(m_panel->pos())), size);
        saveOrigin(m_lastSetTopLeft);
        m_panel->winId();
        x11panel::showOnAllWorkspaces(m_panel->windowHandle(), false);
    } else {
        applySize(size);
    }
    bringToFront();
    if (firstShow) {
        // Window managers may reset the workspace of a newly mapped window.
        x11panel::showOnAllWorkspaces(m_panel->windowHandle(), true);
    }
}

void RecordingPanelController::hide()
{
    if (m_panel)
        saveOrigin(m_panel->frameGeometry().topLeft());
    m_wantsVisible = false;
    if (m_panel)
        m_panel->hide();
}

void RecordingPanelController::bringToFront()
{
    if (!m_wantsVisible || !m_panel)
        return;
    if (QWindow* handle = m_panel->windowHandle())
        handle->setFlag(Qt::WindowStaysOnTopHint, true);
    if (!m_panel->isVisible())
        m_panel->show();
    m_panel->raise();
}

void RecordingPanelController::parkBehindOtherWindows()
{
    if (!m_panel)
        return;
    if (QWindow* handle = m_panel->windowHandle())
        handle->setFlag(Qt::WindowStaysOnTopHint, false);
    m_panel->lower();
}

void RecordingPanelController::resizeToFit(double width, double height)
{
    if (!m_panel || !m_panel->bar())
        return;
    applySize(RecordPanelPlacement::fitSize({ width, height }, fittingSize()));
}

void RecordingPanelController::positionBesideCaptureTarget(const QRectF& rootPixels)
{
    if (!m_panel)
        return;
    const QScreen* screen = m_panel->screen();
    const double ratio = screen ? screen->devicePixelRatio() : 1.0;
    const QRectF logical(rootPixels.topLeft() / ratio, rootPixels.size() / ratio);
    const std::optional<QPointF> origin
        = RecordPanelPlacement::originBesideTarget(logical, QSizeF(m_panel->size()), screens());
    if (!origin)
        return;
    applyFrame(*origin, QSizeF(m_panel->size()));
    saveOrigin(m_lastSetTopLeft);
    bringToFront();
}

std::optional<QPointF> RecordingPanelController::loadSavedOrigin() const
{
    return RecordPanelPlacement::parseOrigin(m_services.defaults->value(QLatin1String(originKey)));
}

void RecordingPanelController::saveOrigin(QPoint origin) { writeOrigin(*m_services.defaults, origin); }

QSizeF RecordingPanelController::fittingSize() const
{
    QWidget* bar = m_panel ? m_panel->bar() : nullptr;
    if (!bar)
        return {};
    if (QLayout* layout = bar->layout())
        layout->activate();
    return QSizeF(bar->sizeHint());
}

void RecordingPanelController::applySize(QSizeF target)
{
    if (!RecordPanelPlacement::needsResize(QSizeF(m_panel->size()), target))
        return;
    // The top-left stays, so the top edge does; then the panel is pulled back onto a screen.
    const QPointF topLeft = RecordPanelPlacement::clampOrigin(QPointF(m_panel->pos()), target, screens());
    applyFrame(topLeft, target);
}

void RecordingPanelController::applyFrame(QPointF topLeft, QSizeF size)
{
    const QRect frame(QPoint(int(std::lround(topLeft.x())), int(std::lround(topLeft.y()))),
        QSize(int(std::ceil(size.width() - 0.001)), int(std::ceil(size.height() - 0.001))));
    m_lastSetTopLeft = frame.topLeft();
    ++m_geometryWrites;
    m_panel->setGeometry(frame);
}

void RecordingPanelController::panelMoved(QPoint topLeft)
{
    if (!m_wantsVisible || !m_panel || !m_panel->isVisible())
        return;
    const QPoint delta = topLeft - m_lastSetTopLeft;
    if (std::abs(delta.x()) <= kOwnMoveSlack && std::abs(delta.y()) <= kOwnMoveSlack)
        return;
    m_lastSetTopLeft = topLeft;
    saveOrigin(topLeft);
}

} // namespace velotrine

#include "moc_RecordingPanelController.cpp"
