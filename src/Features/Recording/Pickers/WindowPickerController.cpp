#include "Features/Recording/Pickers/WindowPickerController.h"

#include "Features/Recording/PickerOverlayCenter.h"
#include "Features/Recording/Pickers/PickerEnding.h"
#include "Features/Recording/Pickers/PickerOverlayWindow.h"
#include "Features/Recording/Pickers/WindowPickerOverlayView.h"
#include "Features/Recording/Pickers/WindowPickerRules.h"
#include "Platform/Capture/ShareableContent.h"

#include <QCoreApplication>

namespace velotrine {

WindowPickerController::Services WindowPickerController::Services::platform()
{
    Services services;
    services.screens = [] { return currentPickerScreens(); };
    services.backdrops
        = [](const QList<PickerOverlaySpace>& spaces) { return PickerOverlayWindow::backdropsFor(spaces); };
    services.content = makeShareableContentSource();
    services.overlayCenter = PickerOverlayCenter::shared();
    return services;
}

WindowPickerController::WindowPickerController(Services services)
    : m_services(std::move(services))
{
}

WindowPickerController::~WindowPickerController()
{
    clearCallbacks();
    tearDown();
}

QList<WindowPickerOverlayView*> WindowPickerController::overlays() const
{
    QList<WindowPickerOverlayView*> views;
    for (const QPointer<WindowPickerOverlayView>& overlay : m_overlays)
        if (overlay)
            views.append(overlay);
    return views;
}

void WindowPickerController::begin(std::function<void(const ShareableWindow&)> onSelect, std::function<void()> onCancel)
{
    tearDown();
    m_onSelect = std::move(onSelect);
    m_onCancel = std::move(onCancel);
    QPointer<WindowPickerController> self(this);
    if (m_services.overlayCenter)
        m_overlayToken = m_services.overlayCenter->add([self] {
            if (self)
                self->cancel();
        });

    QList<ShareableWindow> windows;
    try {
        if (m_services.content)
            windows = WindowPickerRules::pickable(m_services.content->current(false, true).windows);
    } catch (...) {
        // The caller handles the error: nothing may cancel this pick later.
        clearCallbacks();
        tearDown();
        throw;
    }

    const QList<PickerScreen> screens = m_services.screens ? m_services.screens() : QList<PickerScreen>();
    const QList<PickerOverlaySpace> spaces = spacesOf(screens);
    QList<QImage> backdrops = m_services.backdrops ? m_services.backdrops(spaces) : QList<QImage>();
    backdrops.resize(spaces.size());

    for (qsizetype index = 0; index < screens.size(); ++index) {
        auto* view = new WindowPickerOverlayView(spaces[index], backdrops[index]);
        view->setCandidateWindows(WindowPickerRules::candidatesOn(windows, spaces[index].rootFrame));
        view->onSelect = [self](const ShareableWindow& window) {
            if (self)
                self->select(window);
        };
        view->onCancel = [self] {
            if (self)
                self->cancel();
        };
        view->placeOn(screens[index].screen);
        view->show();
        view->raise();
        m_overlays.append(view);
    }
    if (!m_overlays.isEmpty())
        m_keyboard.grab(m_overlays.first());
}

void WindowPickerController::clearCallbacks()
{
    m_onSelect = nullptr;
    m_onCancel = nullptr;
}

void WindowPickerController::hideOverlays()
{
    m_keyboard.release();
    for (const QPointer<WindowPickerOverlayView>& overlay : m_overlays) {
        if (overlay)
            overlay->hideAtOnce();
    }
}

void WindowPickerController::select(const ShareableWindow& window)
{
    std::function<void(const ShareableWindow&)> selected = std::exchange(m_onSelect, nullptr);
    m_onCancel = nullptr;
    hideOverlays();
    endPickLater(
        this, [this] { tearDown(); },
        [selected = std::move(selected), window] {
            if (selected)
                selected(window);
        });
}

void WindowPickerController::cancel()
{
    std::function<void()> cancelled = std::exchange(m_onCancel, nullptr);
    m_onSelect = nullptr;
    hideOverlays();
    endPickLater(
        this, [this] { tearDown(); }, std::move(cancelled));
}

void WindowPickerController::tearDown()
{
    m_keyboard.release();
    if (m_overlayToken && m_services.overlayCenter)
        m_services.overlayCenter->remove(*m_overlayToken);
    m_overlayToken.reset();
    const QList<QPointer<WindowPickerOverlayView>> taken = std::exchange(m_overlays, {});
    for (const QPointer<WindowPickerOverlayView>& overlay : taken)
        if (overlay)
            overlay->closeAndRelease();
}

} // namespace velotrine

#include "moc_WindowPickerController.cpp"
