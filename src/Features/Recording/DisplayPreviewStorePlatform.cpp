#include "Features/Recording/DisplayPreviewStore.h"

#include "Features/Recording/Pickers/PickerOverlaySpace.h"
#include "Platform/Capture/ShareableContent.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWindow>

namespace velotrine {

DisplayPreviewStore::Services DisplayPreviewStore::Services::platform()
{
    Services services;
    services.content = [] { return makeShareableContentSource()->current(false, true); };
    services.screens = [] { return currentCaptureScreens(); };
    services.focusedDisplay = []() -> std::optional<std::uint32_t> {
        const QWindow* focused = QGuiApplication::focusWindow();
        const QScreen* screen = focused ? focused->screen() : nullptr;
        if (!screen)
            return std::nullopt;
        for (const CaptureScreen& capture : currentCaptureScreens())
            if (qtScreenOf(capture) == screen)
                return capture.displayID;
        return std::nullopt;
    };
    services.hardwareName = [](const CaptureScreen& screen) {
        const QScreen* qt = qtScreenOf(screen);
        if (!qt)
            return QString();
        return (qt->manufacturer().trimmed() + QLatin1Char(' ') + qt->model().trimmed()).trimmed();
    };
    services.makeGrabber = [] { return ScreenImageGrabber::platform(); };
    return services;
}

} // namespace velotrine
