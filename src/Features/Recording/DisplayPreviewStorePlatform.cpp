#include "Features/Recording/DisplayPreviewStore.h"

#include "Platform/Capture/X11/X11ShareableContent.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWindow>

namespace velotrine {

namespace {

// The screen Qt knows for a capture screen: by its output name, else by its frame in
// root pixels.
QScreen* qtScreenOf(const CaptureScreen& screen)
{
    const QList<QScreen*> screens = QGuiApplication::screens();
    for (QScreen* candidate : screens)
        if (!screen.name.isEmpty() && candidate->name() == screen.name)
            return candidate;
    for (QScreen* candidate : screens) {
        const QRect logical = candidate->geometry();
        const double ratio = candidate->devicePixelRatio();
        const QRectF pixels(QPointF(logical.topLeft()) * ratio, QSizeF(logical.size()) * ratio);
        if (pixels == screen.frame)
            return candidate;
    }
    return nullptr;
}

} // namespace

DisplayPreviewStore::Services DisplayPreviewStore::Services::platform()
{
    Services services;
    services.content = [] { return X11ShareableContent().current(false, true); };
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
