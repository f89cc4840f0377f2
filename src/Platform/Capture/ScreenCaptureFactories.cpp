// The platform's screen and input capture pieces, for the session's route: X11 or the portal.

#include "Platform/Capture/CaptureScreen.h"
#include "Platform/Capture/Evdev/EvdevInteractionMonitor.h"
#include "Platform/Capture/InteractionMonitor.h"
#include "Platform/Capture/ScreenSource.h"
#include "Platform/Capture/ShareableContent.h"
#include "Platform/Capture/Wayland/PipeWireScreenSource.h"
#include "Platform/Capture/Wayland/PortalCursorFeed.h"
#include "Platform/Capture/Wayland/ScreenCaptureRoute.h"
#include "Platform/Capture/Wayland/WaylandShareableContent.h"
#include "Platform/Capture/X11/X11CaptureScreens.h"
#include "Platform/Capture/X11/X11InteractionMonitor.h"
#include "Platform/Capture/X11/X11ScreenSource.h"
#include "Platform/Capture/X11/X11ShareableContent.h"

namespace velotrine {

std::unique_ptr<ScreenSource> makeScreenSource(
    const CaptureContentFilter& filter, const CaptureStreamConfiguration& configuration)
{
    if (screenCaptureRoute() == ScreenCaptureRoute::portal)
        return std::make_unique<PipeWireScreenSource>(filter, configuration, platformPortalOpener(filter));
    return std::make_unique<X11ScreenSource>(filter, configuration);
}

std::unique_ptr<ShareableContentSource> makeShareableContentSource()
{
    if (screenCaptureRoute() == ScreenCaptureRoute::portal)
        return std::make_unique<WaylandShareableContent>();
    return std::make_unique<X11ShareableContent>();
}

std::unique_ptr<InteractionMonitor> makeInteractionMonitor()
{
    if (screenCaptureRoute() == ScreenCaptureRoute::portal)
        return std::make_unique<EvdevInteractionMonitor>(QStringList(), PortalCursorFeed::shared());
    return std::make_unique<X11InteractionMonitor>();
}

QList<CaptureScreen> currentCaptureScreens()
{
    if (screenCaptureRoute() == ScreenCaptureRoute::portal)
        return waylandCaptureScreens();
    return currentX11CaptureScreens();
}

} // namespace velotrine
