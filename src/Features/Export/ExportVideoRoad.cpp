#include "Features/Export/ExportVideoRoad.h"

#include "Core/Models/VelotrineProject.h"

#include "Core/Export/ExportPixelSize.h"
#include "Core/Export/ExportTimeRange.h"
#include "Core/Utilities/VelotrineError.h"
#include "Features/Export/ExportAudioMixer.h"
#include "Features/Export/ExportCompositionSource.h"
#include "Features/Export/ExportCompositorFrameRenderer.h"
#include "Features/Export/ExportRun.h"
#include "Features/Export/ExportRunRequest.h"
#include "Platform/Imaging/ImageSequenceExportService.h"
#include "Platform/Imaging/ImageSignature.h"
#include "Platform/Media/ComposedMovieEncoder.h"
#include "Platform/Media/CompositionVideoReader.h"
#include "Platform/Media/ExportHeap.h"
#include "Platform/Media/FFmpegMediaProbe.h"

#include <QFile>

#include <algorithm>
#include <mutex>

namespace velotrine::ExportVideoRoad {

namespace {

using Container = ExportSettings::Container;

void throwIfRoadStopped(const std::stop_token& stop)
{
    if (stop.stop_requested())
        throw VelotrineError::cancelled();
}

bool isMovie(const ExportSettings& settings)
{
    return settings.container == Container::mp4 || settings.container == Container::mov;
}

// The image writers read the composition one frame at a time, in order, through the
// compositor.
class CompositedFrameSource final : public ExportFrameSource {
public:
    CompositedFrameSource(const Composition& composition, QSize sourceMaximum, QSize renderSize,
        CompositionFrameRenderer& renderer, double durationSeconds)
        : m_reader(composition, sourceMaximum)
        , m_renderSize(renderSize)
        , m_renderer(renderer)
        , m_duration(durationSeconds)
    {
    }

    double durationSeconds() override { return m_duration; }

    QImage frameAt(double seconds) override
    {
        CompositionFrameRequest request;
        request.frameIndex = m_index++;
        request.compositionSeconds = seconds;
        request.renderSize = m_renderSize;
        request.sourceFrames = m_reader.framesAt(seconds);
        // As for movies: a source that cannot be decoded fails the export with its reason
        // instead of leaving its pictures out.
        m_reader.throwIfFailed();
        return m_renderer.render(request);
    }

private:
    CompositionVideoReader m_reader;
    QSize m_renderSize;
    CompositionFrameRenderer& m_renderer;
    double m_duration;
    std::int64_t m_index = 0;
};

ImageFileFormat animationFormat(Container container)
{
    return container == Container::gif ? ImageFileFormat::gif : ImageFileFormat::webp;
}

// Writer progress as the service shows it, never below what was shown.
class WriterProgress {
public:
    explicit WriterProgress(ExportRunSink& sink)
        : m_sink(sink)
    {
    }

    void report(double fraction)
    {
        const std::lock_guard lock(m_mutex);
        const double value = 0.28 + 0.7 * std::clamp(fraction, 0.0, 1.0);
        if (value > m_shown) {
            m_shown = value;
            m_sink.setProgress(value);
        }
    }

    void floor(double value)
    {
        const std::lock_guard lock(m_mutex);
        m_shown = std::max(m_shown, value);
    }

private:
    ExportRunSink& m_sink;
    std::mutex m_mutex;
    double m_shown = 0;
};

} // namespace

void run(const ExportRunRequest& request, bool hasPreview, ExportRunSink& sink, std::stop_token stop)
{
    ExportRun::warnOfUndecodableImageClips(request.project, request.packageURL, std::nullopt, sink);
    const VelotrineProject& project = request.project;
    const ExportSettings& settings = request.settings;
    const QString& package = request.packageURL;
    const FFmpegMediaProbe probe;
    // Before the first picture of the export, the preview's included.
    ExportHeap::limitCaching();

    const QString source = ExportCompositionSource::sourceVideo(project, package, settings, stop);
    throwIfRoadStopped(stop);
    ExportComposition composed = ExportCompositionSource::compose(project, package, source, settings, probe);
    // Found the video track and laid the pictures: 0.06 and 0.12 come together here, as the
    // source is probed once.
    sink.setProgress(0.06);
    sink.setProgress(0.12);
    throwIfRoadStopped(stop);

    ExportAudioMixer::Parameters mix;
    if (isMovie(settings)) {
        sink.setPhase(ExportPhase::mixingAudio);
        Composition& composition = composed.composition;
        if (request.audio.includeSystemAudio)
            ExportAudioMixer::mixSystemAudio(
                composition, probe, package, source, project, composed.screenClips, composed.screenDuration, mix);
        sink.setProgress(0.18);
        if (request.audio.includeMicrophone)
            ExportAudioMixer::mixMicrophone(composition, probe, package, project, mix);
        sink.setProgress(0.22);
        if (request.audio.includeClickSounds)
            ExportAudioMixer::mixClickSounds(composition, probe, package, project, composed.screenDuration, mix);
        sink.setProgress(0.26);
        ExportAudioMixer::mixPictureOverlayAudio(composition, probe, package, project, mix);
        ExportAudioMixer::mixMusicAndSfxAudio(composition, probe, package, project, mix);
        throwIfRoadStopped(stop);
    }

    sink.setProgress(0.28);
    sink.setRenderingStillFrame(false);
    sink.setPhase(ExportPhase::rendering);

    const std::int64_t baseWidth
        = std::max<std::int64_t>(settings.width > 0 ? settings.width : project.canvas.width, 2);
    const std::int64_t baseHeight
        = std::max<std::int64_t>(settings.height > 0 ? settings.height : project.canvas.height, 2);
    const QSize size = ExportEncoder::exportPixelSize(baseWidth, baseHeight, project.canvas, project, settings.quality);
    const ExportRenderSnapshot snapshot
        = ExportRenderSnapshot::make(project, package, QSizeF(size), composed.screenTrackId, composed.screenOrientation,
            composed.overlayTrackIds, composed.overlayOrientations, settings.quality, settings.frameRate);

    const CompositionTicks composedDuration = std::max(composed.screenDuration, composed.composition.duration());
    if (compositionSeconds(composedDuration) <= ExportTimeRange::kShortestSeconds)
        throw VelotrineError::exportFailed(QStringLiteral("Timeline has no duration to export"));
    const std::optional<CompositionTimeRange> range
        = ExportTimeRange::resolved(settings, compositionSeconds(composedDuration));
    const double encodedSeconds = compositionSeconds(range ? range->duration : composedDuration);
    if (ExportDurationPolicy::isAnimation(settings) && encodedSeconds > ExportDurationPolicy::kAnimationLimitSeconds)
        throw VelotrineError::exportFailed(ExportDurationPolicy::animationLimitMessage());

    ExportCompositorFrameRenderer renderer(
        std::make_shared<const ExportInstruction>(CompositionTimeRange { 0, composedDuration }, snapshot));
    const QSize sourceMaximum(int(snapshot.maxSourceEdge), int(snapshot.maxSourceEdge));

    if (!hasPreview) {
        try {
            CompositionVideoReader reader(composed.composition, sourceMaximum);
            CompositionFrameRequest preview;
            preview.compositionSeconds = compositionSeconds(range ? range->start : 0) + 1.0 / 600.0;
            preview.renderSize = size;
            preview.sourceFrames = reader.framesAt(preview.compositionSeconds);
            const QSize seed = exportPreviewSeedSize(settings);
            sink.setPreviewFrame(renderer.render(preview).scaled(seed, Qt::KeepAspectRatio, Qt::SmoothTransformation));
        } catch (const VelotrineError&) {
            // The preview never fails the export.
        }
    }
    throwIfRoadStopped(stop);

    WriterProgress progress(sink);
    progress.floor(0.28);
    if (settings.container == Container::gif || settings.container == Container::webp) {
        CompositedFrameSource frames(
            composed.composition, sourceMaximum, size, renderer, compositionSeconds(composedDuration));
        // Written beside the destination and checked before it replaces anything there.
        const QString staged = stagedImageExportPath(request.destination);
        ImageSequenceRequest images;
        images.destination = staged;
        images.format = animationFormat(settings.container);
        images.frameRate = settings.frameRate;
        images.loop = settings.loopGraphics;
        if (range)
            images.timeRange = ImageSequenceSpan { compositionSeconds(range->start), compositionSeconds(range->end()) };
        images.stillFrameTimeSeconds = request.stillFrameTimeSeconds;
        images.stillImage = settings.stillImageExport;
        images.outputCrop = request.render.selectionCrop;
        images.canvasSize = QSizeF(size);
        ImageSequenceExportService::Callbacks callbacks;
        callbacks.progress = [&](double p) { progress.report(p); };
        callbacks.preview = [&](const QImage& image) { sink.setPreviewFrame(image); };
        try {
            ImageSequenceExportService::exportFrames(frames, images, callbacks, stop);
        } catch (...) {
            QFile::remove(staged);
            throw;
        }
        publishImageExport(staged, request.destination, images.format);
        sink.setPhase(ExportPhase::finishing);
        sink.setProgress(1);
        return;
    }

    const bool proRes
        = settings.codec == ExportSettings::Codec::proRes422 || settings.codec == ExportSettings::Codec::proRes4444;
    if (!proRes) {
        sink.setProgress(0.29);
        progress.floor(0.29);
    }
    ComposedMovieJob job;
    job.composition = composed.composition;
    if (!mix.empty())
        job.audioMix = AudioMix { mix };
    job.renderer = &renderer;
    job.settings = settings;
    job.size = size;
    job.destination = request.destination;
    job.durationSeconds = compositionSeconds(composedDuration);
    job.timeRange = range;
    job.sourceMaximumSize = sourceMaximum;
    job.progress = [&](double p) { progress.report(p); };
    job.stop = stop;
    try {
        sink.setPipelineStatistics(ComposedMovieEncoder::write(job));
    } catch (const VelotrineError& error) {
        if (error.kind() != VelotrineError::Kind::cancelled)
            sink.setLastError(ExportRun::exportFailure(error).errorDescription());
        throw;
    }
    sink.setPhase(ExportPhase::finishing);
    sink.setProgress(1);
}

} // namespace velotrine::ExportVideoRoad
