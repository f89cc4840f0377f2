#include "tools/ScreenshotCommand.h"

#include "Features/Recording/WindowPreviewStore.h"
#include "Features/Screenshots/ScreenshotController.h"

#include <QFileInfo>

#include <qcoro/qcorotask.h>

namespace velotrine::tool {

namespace {

constexpr const char* kUsage = "usage: velotrine-tool screenshot [--display N | --window ID | --region X,Y,W,H] "
                               "OUT.png|jpg|jpeg|webp|avif [--quality Q]\n";

std::optional<ScreenshotExportFormat> formatOfPath(const QString& path)
{
    const QString suffix = QFileInfo(path).suffix().toLower();
    if (suffix == QLatin1String("jpg"))
        return ScreenshotExportFormat::jpeg;
    return ScreenshotExportFormats::fromRawValue(suffix);
}

std::optional<QRectF> regionFrom(const QString& text)
{
    const QStringList parts = text.split(QLatin1Char(','));
    if (parts.size() != 4)
        return std::nullopt;
    double values[4];
    for (int i = 0; i < 4; ++i) {
        bool ok = false;
        values[i] = parts[i].toDouble(&ok);
        if (!ok)
            return std::nullopt;
    }
    return QRectF(values[0], values[1], values[2], values[3]);
}

} // namespace

int runScreenshot(const QStringList& arguments, QTextStream& out, QTextStream& err)
{
    std::optional<std::uint32_t> display;
    std::optional<std::uint32_t> window;
    std::optional<QRectF> region;
    std::optional<QString> output;
    double quality = 0.85;
    int sources = 0;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString& argument = arguments[i];
        const bool hasValue = i + 1 < arguments.size();
        bool ok = true;
        if (argument == QLatin1String("--display") && hasValue) {
            display = arguments[++i].toUInt(&ok);
            ++sources;
        } else if (argument == QLatin1String("--window") && hasValue) {
            window = arguments[++i].toUInt(&ok);
            ++sources;
        } else if (argument == QLatin1String("--region") && hasValue) {
            region = regionFrom(arguments[++i]);
            ok = region.has_value();
            ++sources;
        } else if (argument == QLatin1String("--quality") && hasValue) {
            quality = arguments[++i].toDouble(&ok);
        } else if (!argument.startsWith(QLatin1String("--")) && !output) {
            output = argument;
        } else {
            ok = false;
        }
        if (!ok) {
            err << kUsage;
            return 2;
        }
    }
    const std::optional<ScreenshotExportFormat> format = output ? formatOfPath(*output) : std::nullopt;
    if (!format || sources > 1) {
        err << kUsage;
        return 2;
    }

    ScreenshotController::Services services = ScreenshotController::Services::platform(nullptr, nullptr);
    services.ownWindows = {}; // the tool shows no windows
    const QString target = QFileInfo(*output).absoluteFilePath();
    services.runSavePanel = [target](const SavePanelRequest&) { return std::optional<QString>(target); };
    ScreenshotController controller(std::move(services));
    if (region) {
        QCoro::waitFor(controller.captureRegion(*region));
    } else if (window) {
        WindowPreviewStore windows(WindowPreviewStore::Services::platform());
        QCoro::waitFor(controller.captureWindow(*window, windows));
    } else {
        if (!display) {
            const QList<CaptureScreen> screens = currentCaptureScreens();
            if (const CaptureScreen* main = mainScreen(screens))
                display = main->displayID;
        }
        QCoro::waitFor(controller.captureDisplay(display.value_or(0)));
    }
    const QString captured = controller.statusMessage().value_or(QString());
    if (controller.lastImage().isNull()) {
        err << captured << "\n";
        return 1;
    }
    out << captured << "\n";
    QCoro::waitFor(controller.saveToFile({}, *format, quality));
    const QString saved = controller.statusMessage().value_or(QString());
    if (!saved.startsWith(QLatin1String("Saved "))) {
        err << saved << "\n";
        return 1;
    }
    out << saved << ": " << target << " (" << controller.lastImage().width() << "x" << controller.lastImage().height()
        << ")\n";
    return 0;
}

} // namespace velotrine::tool
