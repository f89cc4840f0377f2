#include "Features/Screenshots/ScreenshotPortal.h"

#include "Core/Utilities/SystemError.h"
#include "Platform/Capture/Wayland/DesktopPortal.h"
#include "Platform/Imaging/BoundedImageReader.h"

#include <QDBusConnection>
#include <QFileInfo>
#include <QUrl>

namespace velotrine {

namespace {

constexpr int kPortalTimeoutMs = 60000;

} // namespace

ScreenshotPortalResult takeDesktopPortalScreenshot()
{
    ScreenshotPortalResult result;
    DesktopPortal portal(QDBusConnection::sessionBus(), QStringLiteral("org.freedesktop.portal.Screenshot"),
        QStringLiteral("screenshot portal"), QStringLiteral("Screenshot"));
    if (!portal.property(QStringLiteral("version")).isValid()) {
        result.failure = QStringLiteral("This desktop offers no screenshot service.");
        return result;
    }
    QVariantMap answer;
    try {
        answer = portal.request(QStringLiteral("Screenshot"), { QString() },
            { { QStringLiteral("interactive"), false } }, kPortalTimeoutMs, QStringLiteral("Cancelled"));
    } catch (const SystemError& error) {
        result.failure = error.description();
        return result;
    }
    const QUrl location(answer.value(QStringLiteral("uri")).toString());
    const QString path = location.isLocalFile() ? location.toLocalFile() : QString();
    const QFileInfo file(path);
    if (path.isEmpty() || !file.isFile() || file.isSymLink()) {
        result.failure = QStringLiteral("The screenshot service gave no picture.");
        return result;
    }
    if (const std::optional<QImage> picture = readBoundedImageFile(path))
        result.image = picture->convertToFormat(QImage::Format_ARGB32_Premultiplied);
    else
        result.failure = QStringLiteral("The screenshot service gave no picture.");
    return result;
}

} // namespace velotrine
