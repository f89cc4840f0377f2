#include "App/Services/WindowSystem.h"

#include "App/Services/PermissionSetupPanel.h"
#include "App/Services/RecordPanelController.h"

namespace velotrine {

QList<WindowSystem::WindowId> WindowSystem::putAway(WindowSystem& system, QList<WindowId> recorded)
{
    for (const Window& window : system.windows()) {
        // The record panel, the webcam preview and the setup panel stay where they are.
        if (window.identifier == QLatin1String(RecordPanelController::windowName)
            || window.identifier == QLatin1String(webcamPreviewName)
            || window.identifier == QLatin1String(PermissionSetupPanel::windowName))
            continue;
        if (!window.titled)
            continue;
        // A window the user closed (Settings, a dialog kept for later) is no window to bring
        // back: restoring shows every listed one.
        if (!window.visible && !window.minimized)
            continue;
        if (!recorded.contains(window.id))
            recorded.append(window.id);
        if (!window.minimized)
            system.minimize(window.id);
    }
    return recorded;
}

void WindowSystem::bringBackAll(WindowSystem& system, const QList<WindowId>& windows)
{
    for (const WindowId window : windows) {
        system.bringBack(window);
        system.makeKey(window);
    }
}

} // namespace velotrine
