#pragma once

// A text clip's pictures at the times a vector writer draws it (its raster samples over the
// export of the whole project), each drawn on its own as the writers' raster draws a time: what
// the pictures a writer embeds once and shows again are checked against.
#include "Core/Export/ExportMotionSampling.h"
#include "Core/Models/VelotrineProject.h"
#include "Features/Export/Vector/ExportTextRaster.h"
#include "Features/Export/Vector/VectorExportRange.h"

#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <QImageReader>
#include <QList>

#include <optional>

namespace velotrine::test {

struct VectorTextSample {
    double fraction = 0; // of the range
    double timelineTime = 0; // seconds from the range's start
    QImage picture; // ARGB32, as its PNG decodes; null when it cannot be drawn
};

inline QList<VectorTextSample> vectorTextSamples(
    const VelotrineProject& project, const TimelineClip& clip, double framesPerSecond)
{
    const VectorExportRange range = VectorExportRange::of(project, std::nullopt);
    const ExportRenderSnapshot snapshot = vectorRenderSnapshot(project, QString(), range);
    QList<VectorTextSample> samples;
    for (const ExportMotionSampling::PoseSample& sample :
        ExportMotionSampling::textRasterSamples(clip, range.duration, range.start, framesPerSecond)) {
        const std::optional<QImage> picture = ExportTextRaster::rasterizeTextClip(
            clip.id, snapshot, range.canvasW, range.canvasH, range.start + sample.timelineTime);
        samples.append({ sample.fraction, sample.timelineTime,
            picture ? picture->convertToFormat(QImage::Format_ARGB32) : QImage() });
    }
    return samples;
}

// A picture from its base64 PNG text, ARGB32.
inline QImage decodedVectorPicture(const QByteArray& base64)
{
    QByteArray png = QByteArray::fromBase64(base64);
    QBuffer buffer(&png);
    return QImageReader(&buffer, "png").read().convertToFormat(QImage::Format_ARGB32);
}

} // namespace velotrine::test
