#include "Core/Media/VideoFrameOrientation.h"

#include "Core/Media/MediaAsset.h"
#include "Core/Media/MediaProbe.h"
#include "Core/Utilities/VelotrineError.h"

#include <algorithm>
#include <cmath>

namespace velotrine {

namespace {

constexpr double kLinearTolerance = 0.01;
constexpr double kTranslationTolerance = 0.5;
constexpr double kSizeTolerance = 2.0;

bool isIdentity(const QTransform& t)
{
    return std::abs(t.m11() - 1) <= kLinearTolerance && std::abs(t.m22() - 1) <= kLinearTolerance
        && std::abs(t.m12()) <= kLinearTolerance && std::abs(t.m21()) <= kLinearTolerance
        && std::abs(t.dx()) <= kTranslationTolerance && std::abs(t.dy()) <= kTranslationTolerance;
}

bool near(double value, double target) { return std::abs(value - target) < kLinearTolerance; }

bool matches(QSizeF buffer, QSizeF size)
{
    return std::abs(buffer.width() - size.width()) < kSizeTolerance
        && std::abs(buffer.height() - size.height()) < kSizeTolerance;
}

// The turn of an orientation as the matrix of its table row does it, y down: quarter turns
// clockwise after an optional mirror.
QImage turned(const QImage& image, int orientation)
{
    QTransform rotation;
    bool mirrorHorizontally = false;
    bool mirrorVertically = false;
    switch (orientation) {
    case 2: // (1, 0, 0, -1): y flips
        mirrorVertically = true;
        break;
    case 3:
        rotation.rotate(180);
        break;
    case 4: // (-1, 0, 0, 1): x flips
        mirrorHorizontally = true;
        break;
    case 5: // (0, -1, -1, 0): a quarter turn clockwise, then y flips
        rotation.rotate(90);
        break;
    case 6:
        rotation.rotate(90);
        break;
    case 7: // (0, 1, 1, 0): a quarter turn clockwise, then x flips
        rotation.rotate(90);
        break;
    case 8:
        rotation.rotate(270);
        break;
    default:
        return image;
    }
    QImage result = rotation.isIdentity() ? image : image.transformed(rotation);
    if (orientation == 5)
        mirrorVertically = true;
    if (orientation == 7)
        mirrorHorizontally = true;
    if (mirrorHorizontally || mirrorVertically)
        result = result.mirrored(mirrorHorizontally, mirrorVertically);
    return result;
}

VideoFrameOrientation::Affine recordOf(const MediaTrack& track)
{
    const QTransform& t = track.preferredTransform;
    VideoFrameOrientation::Affine affine;
    affine.a = t.m11();
    affine.b = t.m12();
    affine.c = t.m21();
    affine.d = t.m22();
    affine.tx = t.dx();
    affine.ty = t.dy();
    affine.naturalWidth = track.naturalSize.width();
    affine.naturalHeight = track.naturalSize.height();
    return affine;
}

std::optional<VideoFrameOrientation::Affine> readRecord(const QString& path, const MediaProbe& probe)
{
    try {
        const MediaAsset asset = probe.probe(path);
        if (const MediaTrack* video = asset.firstTrack(MediaTrackKind::video))
            return recordOf(*video);
    } catch (const VelotrineError&) {
    }
    return std::nullopt;
}

} // namespace

bool VideoFrameOrientation::Affine::needsReorient() const { return !isIdentity(transform()); }

bool VideoFrameOrientation::shouldApply(const QTransform& transform, QSizeF bufferSize, QSizeF naturalSize)
{
    if (isIdentity(transform))
        return false;
    const QSizeF reference = naturalSize.width() > 1 && naturalSize.height() > 1 ? naturalSize : bufferSize;
    const QRectF shown = transform.mapRect(QRectF(QPointF(0, 0), reference));
    const QSizeF displayed(std::abs(shown.width()), std::abs(shown.height()));
    const bool natural = matches(bufferSize, reference);
    const bool display = matches(bufferSize, displayed);
    return natural || !display;
}

int VideoFrameOrientation::imageOrientation(const QTransform& t)
{
    struct Row {
        double a, b, c, d;
        int orientation;
    };
    static constexpr Row rows[] = {
        { 0, 1, -1, 0, 6 },
        { 0, -1, 1, 0, 8 },
        { -1, 0, 0, -1, 3 },
        { 1, 0, 0, -1, 2 },
        { -1, 0, 0, 1, 4 },
        { 0, 1, 1, 0, 7 },
        { 0, -1, -1, 0, 5 },
    };
    for (const Row& row : rows) {
        if (near(t.m11(), row.a) && near(t.m12(), row.b) && near(t.m21(), row.c) && near(t.m22(), row.d))
            return row.orientation;
    }
    return 1;
}

std::optional<QImage> VideoFrameOrientation::orientedImage(const QImage& frame, const Affine& affine, double maxEdge)
{
    if (frame.isNull() || frame.width() <= 1 || frame.height() <= 1)
        return std::nullopt;
    const QSizeF bufferSize(frame.size());
    QImage image = frame.format() == QImage::Format_ARGB32_Premultiplied
        ? frame
        : frame.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const int longEdge = std::max(image.width(), image.height());
    if (maxEdge > 1 && longEdge > maxEdge) {
        const double scale = maxEdge / longEdge;
        const QSize size(std::max(1, int(std::lround(image.width() * scale))),
            std::max(1, int(std::lround(image.height() * scale))));
        image = image.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    }
    if (!affine.applyToPixelBuffers || !affine.needsReorient())
        return image;
    const QSizeF natural = affine.naturalWidth > 1 && affine.naturalHeight > 1
        ? QSizeF(affine.naturalWidth, affine.naturalHeight)
        : bufferSize;
    if (!shouldApply(affine.transform(), bufferSize, natural))
        return image;
    return turned(image, imageOrientation(affine.transform()));
}

QImage VideoFrameOrientation::orientedPreviewImage(const QImage& image, const Affine& affine)
{
    if (!affine.applyToPixelBuffers || !affine.needsReorient() || image.isNull())
        return image;
    const QSizeF size(image.size());
    const QSizeF natural = affine.naturalWidth > 1 && affine.naturalHeight > 1
        ? QSizeF(affine.naturalWidth, affine.naturalHeight)
        : size;
    if (!shouldApply(affine.transform(), size, natural))
        return image;
    return turned(image, imageOrientation(affine.transform()));
}

VideoFrameOrientation::Affine VideoFrameOrientation::decodedFrameRecord(const MediaTrack& track)
{
    Affine affine = recordOf(track);
    affine.applyToPixelBuffers = false;
    return affine;
}

VideoFrameOrientation::Affine VideoFrameOrientation::preferredTransform(const QString& path, const MediaProbe& probe)
{
    std::optional<Affine> affine = readRecord(path, probe);
    if (!affine)
        return Affine::identity();
    affine->applyToPixelBuffers = affine->needsReorient();
    return *affine;
}

VideoFrameOrientation::Affine VideoFrameOrientation::previewOrientation(const QString& path, const MediaProbe& probe)
{
    std::optional<Affine> affine = readRecord(path, probe);
    if (!affine)
        return Affine::identity();
    affine->applyToPixelBuffers = true;
    return *affine;
}

} // namespace velotrine
