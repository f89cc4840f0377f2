#include "tools/ExportCommand.h"

#include "tools/ToolArguments.h"
#include "tools/ToolCommands.h"

#include "Core/Export/ExportPixelSize.h"
#include "Core/Persistence/ProjectPackageStore.h"
#include "Core/Utilities/EnumNames.h"
#include "Core/Utilities/NumberText.h"
#include "Core/Utilities/VelotrineError.h"
#include "Features/Export/ExportService.h"
#include "Features/Export/ExportStillRenderer.h"
#include "Platform/Media/FFmpegMediaProbe.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageWriter>

#include <algorithm>
#include <cmath>
#include <optional>

namespace velotrine::tool {

namespace {

using Container = ExportSettings::Container;

std::optional<Container> containerNamed(const QString& name)
{
    if (name == QLatin1String("jpeg") || name == QLatin1String("jpg"))
        return Container::jpg;
    for (const auto& entry : EnumNames<Container>::cases) {
        if (name == QLatin1String(entry.name.data(), qsizetype(entry.name.size())))
            return entry.value;
    }
    return std::nullopt;
}

std::optional<ExportSettings::QualityProfile> qualityNamed(const QString& name)
{
    for (const auto& entry : EnumNames<ExportSettings::QualityProfile>::cases) {
        if (name == QLatin1String(entry.name.data(), qsizetype(entry.name.size())))
            return entry.value;
    }
    return std::nullopt;
}

// A range of seconds "A-B" from A at least 0 to a later B.
std::optional<MediaRange> rangeFrom(const QString& text)
{
    const qsizetype dash = text.indexOf(u'-', 1);
    bool okStart = false, okEnd = false;
    const double start = text.left(dash).toDouble(&okStart);
    const double end = dash > 0 ? text.mid(dash + 1).toDouble(&okEnd) : 0;
    if (!okStart || !okEnd || !std::isfinite(start) || !std::isfinite(end) || start < 0 || end <= start)
        return std::nullopt;
    return MediaRange { MediaTime(start), MediaTime(end) };
}

QString sizeText(QSize size) { return QString::number(size.width()) + u'x' + QString::number(size.height()); }

// What each option's value must look like, for the message about a bad one.
QString expectedValue(const QString& option)
{
    if (option == QLatin1String("--format"))
        return QStringLiteral("one of mp4, mov, gif, webp, png, jpeg, avif, fcpxml, svg, lottie");
    if (option == QLatin1String("--size"))
        return QStringLiteral("WIDTHxHEIGHT in pixels, each at least 1");
    if (option == QLatin1String("--range"))
        return QStringLiteral("START-END in seconds, START at least 0 and END after it");
    if (option == QLatin1String("--quality"))
        return QStringLiteral("one of web, balanced, high, lossless");
    if (option == QLatin1String("--stages"))
        return QStringLiteral("a file to write the stage timings to");
    return QStringLiteral("a known option");
}

QString phaseName(ExportPhase phase) { return enumName(phase); }

// Prints one line per change of phase and of progress, and waits for the run to end.
bool follow(ExportService& service, QTextStream& out, QTextStream& err)
{
    QObject::connect(&service, &ExportService::phaseChanged, [&](ExportPhase phase) {
        out << "phase " << phaseName(phase);
        if (const QString status = service.statusText(); !status.isEmpty())
            out << " \"" << status << "\"";
        out << "\n";
        out.flush();
    });
    QObject::connect(&service, &ExportService::progressChanged, [&](double progress) {
        out << "progress " << QString::number(progress, 'f', 4) << "\n";
        out.flush();
    });
    service.waitForFinished();
    if (const auto& failure = service.lastFailure()) {
        err << failure->errorDescription() << "\n";
        return false;
    }
    for (const QString& warning : service.warnings())
        out << "warning " << warning << "\n";
    return true;
}

// The pipeline's stages, one figure a line: busy seconds and their share of the wall time.
bool writeStages(const ComposedMovieStatistics& s, const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text))
        return false;
    QTextStream text(&file);
    const double wall = std::max(s.wallSeconds, 1e-9);
    for (const ComposedMovieEncoder::PipelineStage& stage : ComposedMovieEncoder::pipelineStages(s))
        text << "stage " << stage.name << ": " << QString::number(stage.seconds, 'f', 2) << " s, "
             << QString::number(100 * stage.seconds / wall, 'f', 1) << " % of wall\n";
    text << "pipeline wall: " << QString::number(s.wallSeconds, 'f', 2) << " s\n";
    text << "frames in flight: " << s.framesInFlight << "\n";
    text << "encoder threads: " << s.encoderThreads << " frame, " << s.encoderLookaheadThreads << " look-ahead\n";
    text << "source decoder threads: " << s.decoderThreads;
    if (s.decoderThreadsFrom > 0)
        text << " from frame " << s.decoderThreadsFrom << ", 1 before";
    text << "\n";
    return text.status() == QTextStream::Ok;
}

} // namespace

int runExport(const QStringList& arguments, QTextStream& out, QTextStream& err)
{
    const QString usage = usageLine(QStringLiteral("export"));
    if (arguments.size() < 2) {
        err << usage;
        return 2;
    }
    const QString package = arguments[0];
    const QString destination = QFileInfo(arguments[1]).absoluteFilePath();
    std::optional<Container> container;
    std::optional<QSize> size;
    std::optional<MediaRange> range;
    std::optional<ExportSettings::QualityProfile> quality;
    bool webCopy = false;
    std::optional<bool> loop;
    QString stages;
    for (qsizetype i = 2; i < arguments.size(); ++i) {
        const QString& option = arguments[i];
        const QString value = arguments.value(i + 1);
        if (option == QLatin1String("--web-copy")) {
            webCopy = true;
            continue;
        }
        if (option == QLatin1String("--loop") || option == QLatin1String("--no-loop")) {
            loop = option == QLatin1String("--loop");
            continue;
        }
        ++i;
        if (option == QLatin1String("--format") && (container = containerNamed(value)))
            continue;
        if (option == QLatin1String("--size") && (size = sizeFrom(value)))
            continue;
        if (option == QLatin1String("--range") && (range = rangeFrom(value)))
            continue;
        if (option == QLatin1String("--quality") && (quality = qualityNamed(value)))
            continue;
        if (option == QLatin1String("--stages") && !value.isEmpty()) {
            stages = value;
            continue;
        }
        if (i >= arguments.size())
            err << "missing value for " << option << ": " << expectedValue(option) << "\n" << usage;
        else
            err << "bad option: " << option << " " << value << " (expected " << expectedValue(option) << ")\n" << usage;
        return 2;
    }

    ExportRunRequest request;
    try {
        request.project = loadProject(package);
    } catch (const VelotrineError& error) {
        err << error.errorDescription() << "\n";
        return 1;
    } catch (const std::exception& error) {
        err << "cannot load " << package << ": " << error.what() << "\n";
        return 1;
    }
    request.packageURL = QFileInfo(package).absoluteFilePath();
    request.destination = destination;
    ExportSettings& settings = request.settings;
    settings = request.project.exportSettings;
    if (!container)
        container = containerNamed(QFileInfo(destination).suffix().toLower());
    if (container) {
        settings.container = *container;
        if (settings.codec == ExportSettings::Codec::gif
            && (*container == Container::mp4 || *container == Container::mov))
            settings.codec = ExportSettings::Codec::h264;
    }
    if (quality)
        settings.quality = *quality;
    if (size) {
        settings.width = size->width();
        settings.height = size->height();
        // The export keeps to its limits (the quality's long edge, the canvas's aspect): say
        // what it will really write.
        const QSize used = ExportEncoder::exportPixelSize(
            size->width(), size->height(), request.project.canvas, request.project, settings.quality);
        if (used != *size)
            out << "size " << sizeText(used) << " used instead of " << sizeText(*size)
                << " (the limits of the quality and the canvas's aspect)\n";
    }
    settings.exportRange = range;
    if (loop)
        settings.loopGraphics = *loop;

    ExportService service;
    service.startExport(request);
    if (!follow(service, out, err))
        return 1;
    out << "wrote " << destination << "\n";
    if (!stages.isEmpty() && service.lastPipeline() && !writeStages(*service.lastPipeline(), stages)) {
        err << "cannot write " << stages << "\n";
        return 1;
    }
    if (webCopy && (settings.container == Container::mp4 || settings.container == Container::mov)) {
        const QFileInfo info(destination);
        const QString copy = info.dir().filePath(info.completeBaseName() + QStringLiteral("-web.mp4"));
        service.startOptimizeDelivery(destination, copy);
        if (!follow(service, out, err))
            return 1;
        out << "wrote " << copy << "\n";
    }
    return 0;
}

int runRenderFrame(const QStringList& arguments, QTextStream& out, QTextStream& err)
{
    const std::optional<FrameArguments> asked
        = frameArguments(arguments, QStringLiteral("render-frame"), "pixels", err);
    if (!asked)
        return 2;
    const double time = asked->seconds;
    const std::optional<QSize> askedSize = asked->size;
    try {
        const VelotrineProject project = loadProject(arguments[0]);
        QSize size = askedSize.value_or(QSize());
        if (size.isEmpty())
            size = ExportEncoder::exportPixelSize(
                project.canvas.width, project.canvas.height, project.canvas, project, project.exportSettings.quality);
        const QImage frame = ExportStillRenderer::render(
            project, QFileInfo(arguments[0]).absoluteFilePath(), time, size, project.exportSettings.quality);
        QImageWriter writer(arguments[2], "png");
        if (!writer.write(frame)) {
            err << "cannot write " << arguments[2] << ": " << writer.errorString() << "\n";
            return 1;
        }
        out << "wrote " << arguments[2] << " " << frame.width() << "x" << frame.height() << "\n";
        return 0;
    } catch (const VelotrineError& error) {
        err << error.errorDescription() << "\n";
    } catch (const std::exception& error) {
        err << error.what() << "\n";
    }
    return 1;
}

} // namespace velotrine::tool
