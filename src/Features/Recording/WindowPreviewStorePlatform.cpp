#include "Features/Recording/WindowPreviewStore.h"

#include "Platform/Capture/CaptureScreen.h"
#include "Platform/Capture/ShareableContent.h"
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
    return services;
}

} // namespace velotrine
