#include "Platform/Capture/Wayland/ScreenCaptureRoute.h"

#include <QByteArray>
#include <QtGlobal>

namespace velotrine {

ScreenCaptureRoute screenCaptureRoute()
{
    const QByteArray chosen = qgetenv("VELOTRINE_SCREEN_SOURCE");
    if (chosen == "portal")
        return ScreenCaptureRoute::portal;
    if (chosen == "x11")
        return ScreenCaptureRoute::x11;
    const QByteArray session = qgetenv("XDG_SESSION_TYPE");
    if (session == "wayland")
        return ScreenCaptureRoute::portal;
    if (session == "x11")
        return ScreenCaptureRoute::x11;
    // XWayland sets DISPLAY too, but its root window shows only X clients.
    return !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY") && qEnvironmentVariableIsEmpty("DISPLAY")
        ? ScreenCaptureRoute::portal
        : ScreenCaptureRoute::x11;
}

} // namespace velotrine
