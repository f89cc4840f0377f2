#pragma once

#include "Platform/Imaging/ExportFrameSource.h"
#include "Platform/Imaging/ImageFileFormat.h"
#include "Platform/Imaging/ImageSequenceTiming.h"

#include <QImage>
#include <QRectF>
#include <QSizeF>
#include <QString>

#include <functional>
#include <optional>
#include <stop_token>

namespace velotrine {

// One image export: what to write and from which part of the source.
struct ImageSequenceRequest {
    QString destination;
    ImageFileFormat format = ImageFileFormat::png;
    double frameRate = 30;
    bool loop = true;
    std::optional<ImageSequenceSpan> timeRange;
    double stillFrameTimeSeconds = 0;
    bool stillImage = false; // the WebP format stands for a still
    std::optional<QRectF> outputCrop; // canvas units; stills only
    std::optional<QSizeF> canvasSize;
};

// Writes the export's image files: PNG, JPEG, AVIF and WebP stills, animated GIF and
// animated WebP.
class ImageSequenceExportService {
public:
    // `progress` gets a fraction 0...1, `preview` a frame as it is written. Both are called
    // on the calling thread.
    struct Callbacks {
        std::function<void(double)> progress;
        std::function<void(const QImage&)> preview;
    };

    // Writes `request.destination` from `source`. png, jpg, avif (and webp with
    // `stillImage`) write the one frame at the still time held inside the span, cropped
    // when a crop and a canvas size are given; gif and webp write every frame of the
    // span's timing. Runs on the calling thread (the export's worker, never the UI
    // thread); each frame is fetched on a helper thread while the previous one is encoded,
    // one fetch at a time and in order. Cancellation (`stop`) is tested before a still,
    // before every GIF frame and before every WebP frame after the first, and throws
    // VelotrineError::cancelled. Other failures throw the writers' errors, or the source's
    // own error unchanged. A failed or cancelled export leaves no file (and the previous
    // file at the destination in place).
    static void exportFrames(ExportFrameSource& source, const ImageSequenceRequest& request, const Callbacks& callbacks,
        std::stop_token stop = {});

    // The still time of a span: max(start, stillTime), but no later than end - 0.001 s, the
    // start winning when the span is shorter than that.
    static double stillFrameTime(double start, double end, double stillTimeSeconds);

    // Writes one image in a still format (see StillImageWriter.h).
    static void writeStill(const QImage& image, const QString& path, ImageFileFormat format);

    // The part of `image` that `rect` (canvas units, top-left origin) covers: the rectangle
    // is scaled by image size / canvas size (each canvas side at least 1) and widened to
    // whole pixels; nothing when the result is narrower or lower than 2 pixels or lies
    // outside the image.
    static std::optional<QImage> cropImage(const QImage& image, const QRectF& rect, const QSizeF& canvasSize);
};

} // namespace velotrine
