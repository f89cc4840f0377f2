#include "Features/Recording/WindowPreviewStore.h"

#include "Platform/Capture/CaptureScreen.h"
#include "Platform/Capture/ShareableContent.h"
#include "Platform/Capture/Wayland/ScreenCaptureRoute.h"
#include "Services/PermissionService.h"

#include <QCoreApplication>

namespace velotrine {

WindowPreviewStore::Services WindowPreviewStore::Services::platform()
{
    Services services;
    services.content = [] { return makeShareableContentSource()->current(true, true); };
    services.probe = []() -> std::optional<QString> {
        if (const std::optional<SystemError> error = PermissionService::shared().screenCaptureProbeError())
            return error->description();
        return std::nullopt;
    };
    services.serverReachable = [] { return !currentCaptureScreens().isEmpty(); };
    services.makeGrabber = [] { return ScreenImageGrabber::platform(); };
    services.processID = QCoreApplication::applicationPid();
    if (screenCaptureRoute() == ScreenCaptureRoute::portal)
        services.windowsUnlisted
            = QStringLiteral("This desktop lets no application list its windows: capture a display or a drawn region.");
    return services;
}

} // namespace velotrine
