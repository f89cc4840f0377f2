#include "tools/ScreenshotCommand.h"

#include "Features/Recording/WindowPreviewStore.h"
#include "Features/Screenshots/ScreenshotController.h"
#include "tools/SourcesCommand.h"
#include "tools/ToolCommands.h"

#include <QFileInfo>

#include <qcoro/qcorotask.h>

namespace velotrine::tool {

namespace {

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

// "There is no display 3: the displays are 1 (HDMI-1, 1920x1080, main) and 2 (DP-1, 1280x1024),
// as `velotrine-tool sources` lists them."
QString displayChoices(qsizetype number, const QList<CaptureDisplayInfo>& listed)
{
    QString text = QStringLiteral("There is no display %1").arg(number);
    if (listed.isEmpty())
        return text + QStringLiteral(": no display can be captured.");
    QStringList choices;
    for (qsizetype index = 0; index < listed.size(); ++index) {
        const CaptureDisplayInfo& display = listed[index];
        choices.append(QStringLiteral("%1 (%2, %3x%4%5)")
                           .arg(index + 1)
                           .arg(display.name)
                           .arg(display.width)
                           .arg(display.height)
                           .arg(display.isMain ? QStringLiteral(", main") : QString()));
    }
    const QString last = choices.takeLast();
    text += listed.size() == 1
        ? QStringLiteral(": the only display is ") + last
        : QStringLiteral(": the displays are ") + choices.join(QStringLiteral(", ")) + QStringLiteral(" and ") + last;
    return text + QStringLiteral(", as \u201cvelotrine-tool sources\u201d lists them.");
}

} // namespace

int runScreenshot(const QStringList& arguments, QTextStream& out, QTextStream& err)
{
    const QString usage = usageLine(QStringLiteral("screenshot"));
    std::optional<qsizetype> displayNumber; // as `sources` numbers the displays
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
            displayNumber = arguments[++i].toUInt(&ok);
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
            err << usage;
            return 2;
        }
    }
    const std::optional<ScreenshotExportFormat> format = output ? formatOfPath(*output) : std::nullopt;
    if (!format || sources > 1) {
        err << usage;
        return 2;
    }
    std::optional<std::uint32_t> display;
    if (displayNumber) {
        const QList<CaptureDisplayInfo> listed = listedDisplays(err);
        if (*displayNumber < 1 || *displayNumber > listed.size()) {
            err << displayChoices(*displayNumber, listed) << "\n";
            return 1;
        }
        display = listed[*displayNumber - 1].displayID;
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
