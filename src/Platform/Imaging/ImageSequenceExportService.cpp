#include "Platform/Imaging/ImageSequenceExportService.h"

#include "Core/Utilities/ConcurrentRun.h"
#include "Core/Utilities/VelotrineError.h"
#include "Platform/Imaging/GifAnimationWriter.h"
#include "Platform/Imaging/StillImageWriter.h"
#include "Platform/Imaging/WebPAnimationWriter.h"

#include <QFuture>
#include <QThreadPool>

#include <algorithm>
#include <cmath>
#include <exception>
#include <utility>

namespace velotrine {

namespace {

// Fetches the frames of a source one at a time on a thread of its own, so the next frame
// is decoded while the caller encodes the current one. The source never sees two calls at
// once, and a pending fetch is awaited before the source can go away.
class FramePrefetcher {
public:
    explicit FramePrefetcher(ExportFrameSource& source)
        : m_source(source)
    {
        m_pool.setMaxThreadCount(1);
    }
    ~FramePrefetcher() { m_pool.waitForDone(); }

    void request(double seconds)
    {
        m_pending = runKeepingErrors(&m_pool, [this, seconds] { return m_source.frameAt(seconds); });
    }

    // The frame last requested; rethrows the source's error.
    QImage take()
    {
        QFuture<QImage> pending = std::exchange(m_pending, {});
        return pending.result();
    }

private:
    ExportFrameSource& m_source;
    QThreadPool m_pool;
    QFuture<QImage> m_pending;
};

void testCancellation(const std::stop_token& stop)
{
    if (stop.stop_requested())
        throw VelotrineError::cancelled();
}

void report(const ImageSequenceExportService::Callbacks& callbacks, double fraction)
{
    if (callbacks.progress)
        callbacks.progress(fraction);
}

void show(const ImageSequenceExportService::Callbacks& callbacks, const QImage& frame)
{
    if (callbacks.preview)
        callbacks.preview(frame);
}

void exportStill(ExportFrameSource& source, const ImageSequenceRequest& request, const ImageSequenceTiming& span,
    const ImageSequenceExportService::Callbacks& callbacks, const std::stop_token& stop)
{
    report(callbacks, 0.04);
    testCancellation(stop);
    const double time
        = ImageSequenceExportService::stillFrameTime(span.startSeconds, span.endSeconds, request.stillFrameTimeSeconds);
    FramePrefetcher fetcher(source);
    fetcher.request(time);
    QImage frame = fetcher.take();
    if (request.outputCrop && request.canvasSize) {
        if (auto cropped = ImageSequenceExportService::cropImage(frame, *request.outputCrop, *request.canvasSize))
            frame = std::move(*cropped);
    }
    report(callbacks, 0.72);
    show(callbacks, frame);
    ImageSequenceExportService::writeStill(frame, request.destination, request.format);
    report(callbacks, 1.0);
}

// Drives a writer over every frame of the timing, testing for cancellation before each.
template <typename Writer>
void exportAnimation(ExportFrameSource& source, Writer& writer, const ImageSequenceTiming& timing, int previewStride,
    const ImageSequenceExportService::Callbacks& callbacks, const std::stop_token& stop)
{
    FramePrefetcher fetcher(source);
    testCancellation(stop);
    fetcher.request(timing.frameTimeSeconds(0));
    for (int index = 0; index < timing.frameCount; ++index) {
        QImage frame = fetcher.take();
        if (index + 1 < timing.frameCount) {
            testCancellation(stop);
            fetcher.request(timing.frameTimeSeconds(index + 1));
        }
        if (index % previewStride == 0)
            show(callbacks, frame);
        writer.addFrame(frame);
        report(callbacks, double(index + 1) / double(timing.frameCount));
    }
    writer.finish();
}

} // namespace

double ImageSequenceExportService::stillFrameTime(double start, double end, double stillTimeSeconds)
{
    return std::min(std::max(start, stillTimeSeconds), std::max(start, end - 0.001));
}

void ImageSequenceExportService::exportFrames(
    ExportFrameSource& source, const ImageSequenceRequest& request, const Callbacks& callbacks, std::stop_token stop)
{
    const double duration = source.durationSeconds();
    const ImageSequenceTiming timing = ImageSequenceTiming::make(request.frameRate, request.timeRange, duration);

    const bool still = request.format == ImageFileFormat::png || request.format == ImageFileFormat::jpg
        || request.format == ImageFileFormat::avif || (request.format == ImageFileFormat::webp && request.stillImage);
    if (still) {
        exportStill(source, request, timing, callbacks, stop);
        return;
    }
    if (request.format == ImageFileFormat::gif) {
        GifAnimationWriter writer(request.destination,
            request.loop ? GifAnimationWriter::Looping::endless : GifAnimationWriter::Looping::playOnce,
            timing.frameRate);
        exportAnimation(source, writer, timing, timing.previewStride(), callbacks, stop);
        return;
    }
    WebPAnimationWriter writer(request.destination,
        request.loop ? WebPAnimationWriter::Looping::endless : WebPAnimationWriter::Looping::playOnce,
        timing.webpFrameDurationMs());
    exportAnimation(source, writer, timing, 1, callbacks, stop);
}

void ImageSequenceExportService::writeStill(const QImage& image, const QString& path, ImageFileFormat format)
{
    writeStillImage(image, path, format);
}

std::optional<QImage> ImageSequenceExportService::cropImage(
    const QImage& image, const QRectF& rect, const QSizeF& canvasSize)
{
    if (image.isNull())
        return std::nullopt;
    const double scaleX = double(image.width()) / std::max(canvasSize.width(), 1.0);
    const double scaleY = double(image.height()) / std::max(canvasSize.height(), 1.0);
    const QRectF area = rect.normalized();
    const double left = std::floor(area.left() * scaleX);
    const double top = std::floor(area.top() * scaleY);
    const double right = std::ceil(area.right() * scaleX);
    const double bottom = std::ceil(area.bottom() * scaleY);
    constexpr double kLimit = 1 << 30;
    for (const double edge : { left, top, right, bottom })
        if (!std::isfinite(edge) || std::abs(edge) > kLimit)
            return std::nullopt;
    const QRect pixels(QPoint(int(left), int(top)), QPoint(int(right) - 1, int(bottom) - 1));
    if (pixels.width() < 2 || pixels.height() < 2)
        return std::nullopt;
    // Like the platform's crop, the rectangle is clipped to the image; nothing of it inside
    // gives nothing.
    const QRect inside = pixels.intersected(image.rect());
    if (inside.isEmpty())
        return std::nullopt;
    return image.copy(inside);
}

} // namespace velotrine
