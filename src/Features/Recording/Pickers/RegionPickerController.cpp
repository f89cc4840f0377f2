#include "Features/Recording/Pickers/RegionPickerController.h"

#include "Features/Recording/PickerOverlayCenter.h"
#include "Features/Recording/Pickers/PickerEnding.h"
#include "Features/Recording/Pickers/PickerOverlayWindow.h"
#include "Features/Recording/Pickers/RegionPickerView.h"
#include "Features/Recording/RecordBar/RecordingPanelController.h"

#include <QApplication>
#include <QKeyEvent>

namespace velotrine {

RegionPickerController::Services RegionPickerController::Services::platform()
{
    Services services;
    services.screens = [] { return currentPickerScreens(); };
    services.backdrops
        = [](const QList<PickerOverlaySpace>& spaces) { return PickerOverlayWindow::backdropsFor(spaces); };
    services.panel = RecordingPanelController::shared();
    services.overlayCenter = PickerOverlayCenter::shared();
    return services;
}

RegionPickerController::RegionPickerController(Services services)
    : m_services(std::move(services))
{
}

RegionPickerController::~RegionPickerController() { dismissSilently(); }

RegionPickerView* RegionPickerController::keyOverlay() const { return m_keyOverlay; }

QList<RegionPickerView*> RegionPickerController::overlays() const
{
    QList<RegionPickerView*> views;
    for (const QPointer<RegionPickerView>& overlay : m_overlays)
        if (overlay)
            views.append(overlay);
    return views;
}

void RegionPickerController::begin(std::optional<QSizeF> presetSize, std::optional<std::uint32_t> targetDisplayID,
    bool parkRecordBar, std::function<void(const QRectF&)> onComplete, std::function<void()> onCancel)
{
    tearDown();
    m_onComplete = std::move(onComplete);
    m_onCancel = std::move(onCancel);
    QPointer<RegionPickerController> self(this);
    if (m_services.overlayCenter)
        m_overlayToken = m_services.overlayCenter->add([self] {
            if (self)
                self->cancel();
        });

    QList<PickerScreen> screens = m_services.screens ? m_services.screens() : QList<PickerScreen>();
    if (targetDisplayID) {
        for (const PickerScreen& screen : screens) {
            if (screen.displayID == targetDisplayID) {
                screens = { screen };
                break;
            }
        }
    }

    RecordingPanelController* panel = m_services.panel.get();
    if (parkRecordBar && panel && panel->panel()) {
        if (panel->wantsVisible())
            panel->bringToFront();
        panel->parkBehindOtherWindows();
    }

    const QList<PickerOverlaySpace> spaces = spacesOf(screens);
    // Every picture is taken before the first overlay maps over its screen.
    QList<QImage> backdrops = m_services.backdrops ? m_services.backdrops(spaces) : QList<QImage>();
    backdrops.resize(spaces.size());

    for (qsizetype index = 0; index < screens.size(); ++index) {
        const PickerOverlaySpace& space = spaces[index];
        auto* view = new RegionPickerView(space, backdrops[index]);
        if (presetSize)
            view->presetSize = RegionPickerRules::fittedPresetSize(*presetSize, space.logicalSize(), space.scale);
        view->onComplete = [self](const QRectF& rootRect) {
            if (self)
                self->finish(rootRect);
        };
        view->onCancel = [self] {
            if (self)
                self->cancel();
        };
        QPointer<RegionPickerView> weakView(view);
        view->onBecameActive = [self, weakView] {
            if (self && weakView)
                self->activateOverlay(weakView);
        };
        view->placeOn(screens[index].screen);
        view->placePreset();
        view->show();
        view->raise();
        m_overlays.append(view);
    }
    if (!m_overlays.isEmpty()) {
        m_keyOverlay = m_overlays.first();
        m_keyboard.grab(m_keyOverlay);
    }
    if (qApp) {
        qApp->installEventFilter(this);
        m_keyFilterInstalled = true;
    }
}

bool RegionPickerController::isShowing() const
{
    for (const QPointer<RegionPickerView>& overlay : m_overlays)
        if (overlay && overlay->isVisible())
            return true;
    return false;
}

bool RegionPickerController::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::KeyPress || !isShowing())
        return QObject::eventFilter(watched, event);
    switch (static_cast<QKeyEvent*>(event)->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        confirmActiveRegion();
        return true;
    case Qt::Key_Escape:
        cancel();
        return true;
    default:
        return QObject::eventFilter(watched, event);
    }
}

void RegionPickerController::activateOverlay(RegionPickerView* overlay)
{
    if (m_keyOverlay != overlay) {
        m_keyOverlay = overlay;
        m_keyboard.grab(overlay);
    }
    overlay->raise();
    for (const QPointer<RegionPickerView>& other : m_overlays)
        if (other && other != overlay)
            other->resetSelection();
}

void RegionPickerController::confirmActiveRegion()
{
    if (m_keyOverlay) {
        m_keyOverlay->commitSelection();
        return;
    }
    for (const QPointer<RegionPickerView>& overlay : m_overlays) {
        if (overlay && RegionPickerRules::isConfirmable(overlay->currentRect())) {
            overlay->commitSelection();
            return;
        }
    }
    if (!m_overlays.isEmpty() && m_overlays.first())
        m_overlays.first()->commitSelection();
}

void RegionPickerController::hideOverlays()
{
    for (const QPointer<RegionPickerView>& overlay : m_overlays) {
        if (overlay)
            overlay->hideAtOnce();
    }
}

void RegionPickerController::finish(const QRectF& rootRect)
{
    std::function<void(const QRectF&)> complete = std::exchange(m_onComplete, nullptr);
    m_onCancel = nullptr;
    hideOverlays();
    endPickLater(
        this, [this] { tearDown(); },
        [complete = std::move(complete), rootRect] {
            if (complete)
                complete(rootRect);
        });
}

void RegionPickerController::cancel()
{
    std::function<void()> cancelled = std::exchange(m_onCancel, nullptr);
    m_onComplete = nullptr;
    hideOverlays();
    m_keyboard.release();
    endPickLater(
        this, [this] { tearDown(); }, std::move(cancelled));
}

void RegionPickerController::dismissSilently()
{
    m_onComplete = nullptr;
    m_onCancel = nullptr;
    hideOverlays();
    tearDown();
}

void RegionPickerController::tearDown()
{
    if (m_keyFilterInstalled && qApp)
        qApp->removeEventFilter(this);
    m_keyFilterInstalled = false;
    m_keyboard.release();
    if (m_overlayToken && m_services.overlayCenter)
        m_services.overlayCenter->remove(*m_overlayToken);
    m_overlayToken.reset();
    const QList<QPointer<RegionPickerView>> taken = std::exchange(m_overlays, {});
    m_keyOverlay = nullptr;
    for (const QPointer<RegionPickerView>& overlay : taken)
        if (overlay)
            overlay->closeAndRelease();
    if (m_services.panel)
        m_services.panel->bringToFront();
}

void RegionPickerController::dismissAllOverlayWindows()
{
    if (!qobject_cast<QApplication*>(QCoreApplication::instance()))
        return;
    for (QWidget* window : QApplication::topLevelWidgets())
        if (window->objectName() == QLatin1String(RegionPickerView::kObjectName) && window->isVisible())
            if (auto* overlay = qobject_cast<PickerOverlayWindow*>(window))
                overlay->closeAndRelease();
}

} // namespace velotrine

#include "moc_RegionPickerController.cpp"
