#pragma once

#include "Core/Models/CanvasSettings.h"
#include "Render/Frame/ExportRenderSnapshot.h"

#include <QColor>
#include <QImage>
#include <QSizeF>
#include <QString>

#include <cstdint>
#include <functional>
#include <optional>

namespace velotrine::ExportFrameRenderer {

// The editor canvas's background medium, read off the paint path. The paint only looks into
// the caches; the reading (decode and blur, or the image file and its blur) runs on the
// thread pool, one reader per background (its package, medium and loop) at a time, and
// `arrived` runs there when the picture asked for is in. Until then the newest picture of that
// background is drawn (scrubbing shows the previous frame, never an empty canvas); before the
// first, nothing. With `readAhead` (playing) the reader decodes on past the frame asked for,
// the next frame indexes in order, so the paint finds them in. A file that does not decode is
// not read again until it changes. An image is the export's picture under its keys; a video
// frame is decoded at no more than the long edge of `drawnSize` (in steps of 128 pixels) and
// blurred alike, under keys of that edge.
std::optional<QImage> backgroundPictureLater(const CanvasSettings& canvas, double time,
    const ExportRenderSnapshot& snapshot, const QString& absolutePath, const std::function<void()>& arrived,
    bool readAhead, QSizeF drawnSize);

// The same for a video background, each frame kept as the canvas's whole area of `size`
// pixels over `colour` (CanvasBackgroundPainter::mediaArea, made by the reader), so that the
// paint draws it without scaling or filling anything (CanvasBackgroundPainter::drawMediaArea).
// Until the frame of the time is in, the newest area of the background, which may be of
// another size after a resize. Nothing for another kind or an empty size.
std::optional<QImage> backgroundVideoAreaLater(const CanvasSettings& canvas, double time,
    const ExportRenderSnapshot& snapshot, const QString& absolutePath, const std::function<void()>& arrived,
    bool readAhead, QSizeF size, const QColor& colour);

// Tests and benchmarks: the paints that drew another picture than the frame of their time
// (or none), the frames the readers decoded, the readers started; of the held paints those
// that drew the edit proxy's frame of their time, and the video background's paints that
// drew the frame of their time.
struct BackgroundReadCounts {
    std::uint64_t heldPaints = 0;
    std::uint64_t decodedFrames = 0;
    std::uint64_t readerRuns = 0;
    std::uint64_t standInPaints = 0;
    std::uint64_t framePaints = 0;
};
BackgroundReadCounts backgroundReadCounts();

} // namespace velotrine::ExportFrameRenderer
