#pragma once

#include <QByteArray>
#include <QImage>
#include <QList>
#include <QString>

#include <map>
#include <optional>

namespace velotrine {

class VideoDecoderPool;

// Small pictures of media files for the media bin and the timeline's filmstrips. Every call
// blocks while it decodes and may run on any thread; a pool, when given, keeps decoders open
// between calls (two threads must not share a pool's decoder, and the pool sees to that).
// Files open through VideoFrameDecoder, so only plain files of the known formats are read.
namespace VideoFrameGrabbing {

// The frame nearest max(seconds, 0), turned upright and fitted into 2·maxPixel square, never
// enlarged. Throws VelotrineError (missingMedia) when the file has no video or the frame found
// lies more than 0.2 s from the time.
QImage grabWithGenerator(const QString& path, double seconds, double maxPixel, VideoDecoderPool* pool = nullptr);

// The first frame reaching into [max(seconds, 0), max(seconds, 0) + windowSeconds), in its
// stored orientation, at exactly readerOutputSize(natural size, maxPixel). Throws
// VelotrineError::missingMedia(file name) without a video stream or a frame in the window.
QImage grabWithReader(
    const QString& path, double seconds, double maxPixel, double windowSeconds = 0.5, VideoDecoderPool* pool = nullptr);
// W × H: the natural size scaled by min(1, maxPixel / longer side), rounded half away from
// zero, at least 2 on each side.
QSize readerOutputSize(QSize natural, double maxPixel);

// The filmstrip's frames by requested time: the frame on screen at each time (clamped to
// [0, duration − 1/30 s] when the duration is known), upright, fitted into 2·maxPixel ×
// maxPixel, taken only from up to 1.5 s before the time, never after. A time that fails is
// left out; when all fail, the reader (0.4 s window) is tried once for the first time.
std::map<double, QImage> grabFrames(
    const QString& path, const QList<double>& times, double maxPixel, VideoDecoderPool* pool = nullptr);

// An image file as a JPEG (quality 82) whose longer side is max(1, round(maxPixel)), turned
// upright by its orientation; none when the file is refused (not a regular file, over 256 MiB,
// too many pixels) or does not decode.
std::optional<QByteArray> loadStillData(const QString& path, double maxPixel);

} // namespace VideoFrameGrabbing

} // namespace velotrine
