#include "App/AppState.h"
#include "Core/EditorSettingsStore.h"
#include "Features/Recording/Pickers/RegionPickerController.h"
#include "Features/Screenshots/ScreenshotController.h"
#include "Features/Screenshots/ScreenshotHubView.h"
#include "Platform/Capture/Wayland/ScreenCaptureRoute.h"
#include "Services/PermissionService.h"

#include <QApplication>
#include <QClipboard>
#include <QPointer>
#include <QWidget>
#include <QWindow>

namespace velotrine {

namespace {

// Hides the visible application windows when asked, and names every own top-level that
// must be off the screen before the root is read (also the picker's overlays, which hid
// themselves a moment ago).
ScreenshotController::HiddenWindows applicationWindows(bool hideVisible)
{
    struct Hidden {
        QPointer<QWidget> window;
        QPoint place;
    };
    ScreenshotController::HiddenWindows result;
    QList<Hidden> hidden;
    const QPointer<QWidget> active = QApplication::activeWindow();
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (!window->testAttribute(Qt::WA_WState_Created) || !window->windowHandle())
            continue;
        if (hideVisible && window->isVisible()) {
            hidden.append({ window, window->pos() });
            window->hide();
        }
        if (!window->isVisible())
            result.awaitUnmapped.append(std::uint32_t(window->winId()));
    }
    result.restore = [hidden, active] {
        for (const Hidden& each : hidden) {
            if (!each.window)
                continue;
            each.window->move(each.place);
            each.window->show();
        }
        if (active) {
            active->raise();
            active->activateWindow();
        }
    };
    return result;
}

} // namespace

ScreenshotController::Services ScreenshotController::Services::platform(
    EditorSettingsStore* editorSettings, QWidget* dialogParent)
{
    Services services;
    services.content = [] { return makeShareableContentSource()->current(false, true); };
    services.screens = [] { return currentCaptureScreens(); };
    services.makeGrabber = [] { return ScreenImageGrabber::platform(); };
    services.ensurePermission = [] { PermissionService::shared().ensureScreenRecording(); };
    services.makePicker = []() -> std::unique_ptr<RegionPicker> { return std::make_unique<RegionPickerController>(); };
    services.setClipboard = [](const QImage& image) { QGuiApplication::clipboard()->setImage(image); };
    const QPointer<QWidget> parent = dialogParent;
    services.runSavePanel = [parent](const SavePanelRequest& request) {
        return SystemSavePanel::run(parent ? parent->window() : nullptr, request);
    };
    services.ownWindows = &applicationWindows;
    if (screenCaptureRoute() == ScreenCaptureRoute::portal) {
        services.portalScreenshot = &takeDesktopPortalScreenshot;
        services.ownWindows = {}; // the portal's picture is taken by the desktop, as it shows
    }
    if (editorSettings) {
        const QPointer<EditorSettingsStore> store = editorSettings;
        services.rememberedFolder
            = [store]() -> std::optional<QString> { return store ? store->exportFolderPath() : std::nullopt; };
        services.rememberFolder = [store](const QString& folder) {
            if (store)
                store->rememberExportFolderPath(folder);
        };
    }
    return services;
}

ScreenshotHubView::Services ScreenshotHubView::Services::platform(AppState& app, QWidget* dialogParent)
{
    Services services;
    services.controller = ScreenshotController::Services::platform(&app.editorSettings(), dialogParent);
    services.displays = DisplayPreviewStore::Services::platform();
    services.windows = WindowPreviewStore::Services::platform();
    services.editorDefaults = app.services().defaults;
    return services;
}

} // namespace velotrine
