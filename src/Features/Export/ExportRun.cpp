#include "Features/Export/ExportRun.h"

#include "Core/Export/ExportPixelSize.h"
#include "Core/Export/ExportTimeRange.h"
#include "Core/Export/FinalCutXmlWriter.h"
#include "Core/Models/VelotrineProject.h"
#include "Core/Utilities/PackagePath.h"
#include "Core/Utilities/VelotrineError.h"
#include "Features/Export/ExportRunRequest.h"
#include "Features/Export/ExportStillRenderer.h"
#include "Features/Export/ExportVideoRoad.h"
#include "Features/Export/Vector/LottieExportService.h"
#include "Features/Export/Vector/SVGExportService.h"
#include "Features/MediaPreviews/ProjectCoverService.h"
#include "Platform/Imaging/BoundedImageReader.h"
#include "Platform/Imaging/ImageSequenceExportService.h"

#include <QDir>
#include <QFileInfo>
#include <QImageReader>
#include <QSet>

#include <algorithm>
#include <cmath>

namespace velotrine::ExportRun {

namespace {

using Container = ExportSettings::Container;

ImageFileFormat stillFormat(Container container)
{
    switch (container) {
    case Container::jpg:
        return ImageFileFormat::jpg;
    case Container::avif:
        return ImageFileFormat::avif;
    case Container::webp:
        return ImageFileFormat::webp;
    default:
        return ImageFileFormat::png;
    }
}

void throwIfStopped(const std::stop_token& stop)
{
    if (stop.stop_requested())
        throw VelotrineError::cancelled();
}

QSize stillSize(const ExportRunRequest& request)
{
    const ExportSettings& settings = request.settings;
    const std::int64_t width
        = std::max<std::int64_t>(settings.width > 0 ? settings.width : request.project.canvas.width, 2);
    const std::int64_t height
        = std::max<std::int64_t>(settings.height > 0 ? settings.height : request.project.canvas.height, 2);
    return ExportEncoder::exportPixelSize(width, height, request.project.canvas, request.project, settings.quality);
}

void stillRoad(const ExportRunRequest& request, double time, ExportRunSink& sink, const std::stop_token& stop)
{
    sink.setPhase(ExportPhase::rendering);
    sink.setRenderingStillFrame(true);
    sink.setProgress(0.2);
    throwIfStopped(stop);
    warnOfUndecodableImageClips(request.project, request.packageURL, time, sink);
    const ExportSettings& settings = request.settings;
    QImage image
        = ExportStillRenderer::render(request.project, request.packageURL, time, stillSize(request), settings.quality);
    if (request.render.selectionCrop) {
        const QSizeF canvas(double(request.project.canvas.width), double(request.project.canvas.height));
        if (auto cropped = ImageSequenceExportService::cropImage(image, *request.render.selectionCrop, canvas))
            image = *cropped;
    }
    sink.setPreviewFrame(image);
    sink.setProgress(0.75);
    throwIfStopped(stop);
    ImageSequenceExportService::writeStill(image, request.destination, stillFormat(settings.container));
    sink.setProgress(1);
}

void documentRoad(const ExportRunRequest& request, ExportRunSink& sink, const std::stop_token& stop)
{
    const ExportSettings& settings = request.settings;
    const VectorExportControl control {
        [&sink](double progress) { sink.setProgress(progress); },
        [&sink](const QString& warning) { sink.addWarning(warning); },
        stop,
    };
    sink.setPhase(ExportPhase::finishing);
    switch (settings.container) {
    case Container::fcpxml:
        FinalCutXmlWriter::writeFCPXML(request.project, request.packageURL, request.destination);
        break;
    case Container::svg:
        SVGExportService::exportSVG(request.project, request.packageURL, request.destination, settings.loopGraphics,
            settings.exportRange, control);
        break;
    default:
        LottieExportService::exportLottie(request.project, request.packageURL, request.destination, settings.frameRate,
            settings.loopGraphics, settings.exportRange, control);
        break;
    }
    sink.setProgress(1);
}

} // namespace

double exportLength(const ExportSettings& settings, double timelineSeconds)
{
    if (!settings.exportRange)
        return std::max(timelineSeconds, 0.25);
    const double start = std::max(settings.exportRange->start.seconds, 0.0);
    const double end = std::max(std::min(settings.exportRange->end.seconds, timelineSeconds), start + 0.05);
    return end - start;
}

double cappedFrameRate(const ExportSettings& settings, double length)
{
    if (settings.quality != ExportSettings::QualityProfile::web)
        return settings.frameRate;
    if (length > 180)
        return std::min(settings.frameRate, 18.0);
    if (length > 90)
        return std::min(settings.frameRate, 20.0);
    return settings.frameRate;
}

void warnOfUndecodableImageClips(
    const VelotrineProject& project, const QString& package, std::optional<double> at, ExportRunSink& sink)
{
    QSet<QString> told;
    for (const TimelineClip& clip : project.timeline.clips) {
        if (clip.kind != ClipKind::image)
            continue;
        if (at && (*at < clip.start.seconds || *at >= clip.endSeconds()))
            continue;
        const MediaReference* media = findMedia(project.media, clip.mediaID);
        if (!media || told.contains(media->relativePath))
            continue;
        const std::optional<QString> path = resolvePackagePath(package, media->relativePath);
        if (!path || !QFileInfo(*path).isFile() || readBoundedImageFile(*path, 256 * 1024 * 1024, 16))
            continue;
        told.insert(media->relativePath);
        sink.addWarning(QStringLiteral("The image \u201C%1\u201D could not be decoded and was left out.")
                            .arg(QFileInfo(*path).fileName()));
    }
}

bool isStillExport(const ExportSettings& settings)
{
    return settings.container == Container::png || settings.container == Container::jpg
        || settings.container == Container::avif
        || (settings.container == Container::webp && settings.stillImageExport);
}

double previewTime(const ExportSettings& settings, double timeline, double stillFrameTime)
{
    const double base = std::max(timeline - 0.001, 0.0);
    if (isStillExport(settings))
        return std::min(base, std::max(stillFrameTime, 0.0));
    if (!settings.exportRange)
        return std::min(base, 1.0 / 30.0);
    return std::min(base, std::max(settings.exportRange->start.seconds + 1.0 / 30.0, 0.0));
}

VelotrineError exportFailure(const VelotrineError& error)
{
    return error.kind() == VelotrineError::Kind::diskFull ? VelotrineError::diskFullWhileExporting() : error;
}

namespace {

// The run itself; run() gives its failures their export wording.
void runRoads(const ExportRunRequest& original, ExportRunSink& sink, std::stop_token stop)
{
    ExportRunRequest request = original;
    ExportSettings& settings = request.settings;
    const double timeline = request.project.timeline.duration().seconds;
    const double length = exportLength(settings, timeline);
    if (ExportDurationPolicy::isAnimation(settings) && length > ExportDurationPolicy::kAnimationLimitSeconds)
        throw VelotrineError::exportFailed(ExportDurationPolicy::animationLimitMessage());
    settings.frameRate = cappedFrameRate(settings, length);
    const double time = previewTime(settings, timeline, request.stillFrameTimeSeconds);

    bool hasPreview = false;
    try {
        const QImage seed = ExportStillRenderer::render(
            request.project, request.packageURL, time, exportPreviewSeedSize(settings), settings.quality);
        sink.setPreviewFrame(seed);
        hasPreview = !seed.isNull();
    } catch (const VelotrineError&) {
        // The cover stands in for a preview that cannot be drawn; a blank one does not.
        const QImage cover = ProjectCoverService::loadThumbnail(request.packageURL);
        if (!cover.isNull()) {
            sink.setPreviewFrame(cover);
            hasPreview = true;
        }
    }
    throwIfStopped(stop);

    if (isStillExport(settings)) {
        stillRoad(request, time, sink, stop);
        return;
    }
    switch (settings.container) {
    case Container::fcpxml:
    case Container::svg:
    case Container::lottie:
        documentRoad(request, sink, stop);
        return;
    default:
        ExportVideoRoad::run(request, hasPreview, sink, stop);
        return;
    }
}

} // namespace

void run(const ExportRunRequest& request, ExportRunSink& sink, std::stop_token stop)
{
    try {
        runRoads(request, sink, stop);
    } catch (const VelotrineError& error) {
        throw exportFailure(error);
    }
}

} // namespace velotrine::ExportRun
