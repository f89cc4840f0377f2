#pragma once

#include "Render/Frame/ExportRenderSnapshot.h"

#include <QByteArray>
#include <QImage>
#include <QList>
#include <QUuid>

#include <functional>
#include <optional>
#include <stop_token>

namespace velotrine {

// The pictures the vector writers embed where they cannot write geometry: text clips and
// pictures turned in 3-D, each drawn at one timeline time onto a transparent canvas-sized
// Format_ARGB32_Premultiplied image by the video export's own layer drawing, so a frame of the
// file looks as the movie's frame does (keyframed style and pose, fitted box, group opacity and
// clip, entrance and exit motion, word emphasis, text on a path). Any thread: the snapshot is
// only read.
namespace ExportTextRaster {

// The text clip of that id at `absoluteTime`, drawn whether or not it is shown then; nothing
// when the snapshot holds no such text or the canvas cannot be made.
std::optional<QImage> rasterizeTextClip(
    const QUuid& clipID, const ExportRenderSnapshot& snapshot, int canvasWidth, int canvasHeight, double absoluteTime);

// The image overlay of that id at `absoluteTime`, in its pose with its inverted-mask veil.
std::optional<QImage> rasterizeOverlayClip(
    const QUuid& clipID, const ExportRenderSnapshot& snapshot, int canvasWidth, int canvasHeight, double absoluteTime);

// A clip's pictures at several times, each drawn once however many times show it.
struct PictureSeries {
    QList<qsizetype> pictureOf; // per time: its picture, or -1 for none
    qsizetype pictureCount = 0; // pictures are numbered by the first time that shows each
    // Picture j as rasterizeTextClip or rasterizeOverlayClip draws it; nothing when it cannot be
    // drawn. Any thread, several at once, while the snapshot lives.
    std::function<std::optional<QImage>(qsizetype picture)> draw;
};

// The text clip of that id at `absoluteTimes`: times whose looks are equal
// (ExportFrameRenderer::TextItemLooks, compared exactly) share one picture. No picture when the
// snapshot holds no such text.
PictureSeries textPictures(const QUuid& clipID, const ExportRenderSnapshot& snapshot, int canvasWidth, int canvasHeight,
    const QList<double>& absoluteTimes);

// The image overlay of that id at `absoluteTimes`, a picture for each time.
PictureSeries overlayPictures(const QUuid& clipID, const ExportRenderSnapshot& snapshot, int canvasWidth,
    int canvasHeight, const QList<double>& absoluteTimes);

// PNG bytes of a picture as base64 without line breaks; nothing when it does not encode.
std::optional<QByteArray> base64Png(const QImage& image);

// raster(i) for i in [0, count), each drawn and PNG-encoded (base64) on the thread pool with a
// bounded number in flight, handed to `take` in index order as they are done: the calls are
// those of a serial loop, and no more pictures are held than are in flight. `stop` is checked
// between pictures; a stop throws VelotrineError::cancelled. What `take` throws ends the run.
void forEachEncodedRaster(qsizetype count, const std::function<std::optional<QImage>(qsizetype)>& raster,
    const std::stop_token& stop, const std::function<void(qsizetype, const std::optional<QByteArray>&)>& take);

} // namespace ExportTextRaster

} // namespace velotrine
