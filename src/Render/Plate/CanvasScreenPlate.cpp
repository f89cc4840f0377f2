#include "Render/Plate/CanvasScreenPlate.h"

#include "Core/Models/ShapeClipStyle.h"
#include "Core/Timeline/LayerFrameStyle.h"
#include "Core/Utilities/LruCache.h"
#include "Platform/Imaging/GaussianBlur.h"
#include "Platform/Imaging/LanczosScale.h"
#include "Platform/Imaging/MaskedComposite.h"
#include "Platform/Imaging/OpaquePictures.h"
#include "Platform/Imaging/SmoothScaledDraw.h"
#include "Platform/Imaging/ZoomMotionBlur.h"
#include "Render/Cursor/PlateCursorPainter.h"
#include "Render/Frame/FrameCaches.h"
#include "Render/Layers/LayerMotion.h"

#include <emmintrin.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <vector>

namespace velotrine::CanvasScreenPlate {

namespace {

constexpr int kLanczosTaps = 4; // pixels the resampling reads beyond a cut

bool isZoomed(const ZoomLayout::Frame& zoom) { return std::abs(std::max(zoom.scale, 1.0) - 1) > 0.001; }

// Magnifies the box about its origin so that the camera's window fills it.
QTransform zoomTransform(const ZoomLayout::Frame& zoom, const QSizeF& box)
{
    const double z = std::max(zoom.scale, 1.0);
    QTransform t;
    t.scale(z, z);
    t.translate(-zoom.windowMinX * box.width(), -zoom.windowMinY * box.height());
    return t;
}

// The part of `rect` (user space) that can reach the device: inside the clip and the device.
QRectF visiblePart(const QPainter& painter, const QRectF& rect)
{
    const QTransform toDevice = painter.combinedTransform();
    bool invertible = false;
    const QTransform toUser = toDevice.inverted(&invertible);
    if (!invertible)
        return {};
    QRectF visible = rect;
    if (const QPaintDevice* device = painter.device())
        visible &= toUser.mapRect(QRectF(0, 0, device->width(), device->height()));
    if (painter.hasClipping())
        visible &= painter.clipBoundingRect();
    return visible;
}

// A view of part of an image, sharing its pixels (the source outlives every use here).
QImage partOf(const QImage& image, const QRect& part)
{
    if (part == image.rect())
        return image;
    const uchar* bits = image.constBits() + qsizetype(part.y()) * image.bytesPerLine() + qsizetype(part.x()) * 4;
    return QImage(bits, part.width(), part.height(), image.bytesPerLine(), image.format());
}

// The average of each f x f block (premultiplied channels average correctly); the last
// partial blocks are dropped.
QImage boxReduced(const QImage& source, int f)
{
    const int w = source.width() / f;
    const int h = source.height() / f;
    QImage reduced(std::max(w, 1), std::max(h, 1), QImage::Format_ARGB32_Premultiplied);
    if (w < 1 || h < 1 || reduced.isNull())
        return {};
    if (f == 2) {
        // The common case, four source pixels at a time: rows added as 16-bit lanes, then pairs.
        const __m128i zero = _mm_setzero_si128();
        const __m128i two = _mm_set1_epi16(2);
        for (int y = 0; y < h; ++y) {
            const uchar* top = source.constScanLine(2 * y);
            const uchar* bottom = source.constScanLine(2 * y + 1);
            uchar* out = reduced.scanLine(y);
            int x = 0;
            for (; x + 2 <= w; x += 2) {
                const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(top + x * 8));
                const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bottom + x * 8));
                const __m128i low = _mm_add_epi16(_mm_unpacklo_epi8(a, zero), _mm_unpacklo_epi8(b, zero));
                const __m128i high = _mm_add_epi16(_mm_unpackhi_epi8(a, zero), _mm_unpackhi_epi8(b, zero));
                const __m128i pairs = _mm_unpacklo_epi64(
                    _mm_add_epi16(low, _mm_srli_si128(low, 8)), _mm_add_epi16(high, _mm_srli_si128(high, 8)));
                const __m128i mean = _mm_srli_epi16(_mm_add_epi16(pairs, two), 2);
                _mm_storel_epi64(reinterpret_cast<__m128i*>(out + x * 4), _mm_packus_epi16(mean, zero));
            }
            for (; x < w; ++x)
                for (int c = 0; c < 4; ++c)
                    out[x * 4 + c] = uchar(
                        (top[x * 8 + c] + top[x * 8 + 4 + c] + bottom[x * 8 + c] + bottom[x * 8 + 4 + c] + 2) >> 2);
        }
        return reduced;
    }
    const int area = f * f;
    const int bytes = w * f * 4;
    std::vector<std::uint16_t> rows(static_cast<std::size_t>(bytes)); // f rows summed, byte by byte
    for (int y = 0; y < h; ++y) {
        std::fill(rows.begin(), rows.end(), std::uint16_t(0));
        for (int row = 0; row < f; ++row) {
            const uchar* line = source.constScanLine(y * f + row);
            std::uint16_t* sum = rows.data();
            for (int i = 0; i < bytes; ++i)
                sum[i] = std::uint16_t(sum[i] + line[i]);
        }
        uchar* out = reduced.scanLine(y);
        for (int x = 0; x < w; ++x)
            for (int c = 0; c < 4; ++c) {
                unsigned total = 0;
                for (int k = 0; k < f; ++k)
                    total += rows[std::size_t((x * f + k) * 4 + c)];
                out[x * 4 + c] = uchar((total + unsigned(area) / 2) / unsigned(area));
            }
    }
    return reduced;
}

bool isPlainRectangle(const SoftMaskShape& shape) { return shape.kind == SoftMaskShape::Kind::rectangle; }

// The screen picture as last scaled onto the device, for the stage's ticks that show the same
// video frame under the same camera again: two entries (a transition's two sides).
LruCache<QString, QImage>& keptScaledScreens()
{
    return ExportFrameRenderer::FrameCacheScope::caches().kept<LruCache<QString, QImage>>(
        ExportFrameRenderer::KeptCacheKind::scaledScreens, 2);
}

// Makes every pixel of the image outside `kept` transparent.
void clearAround(QImage& image, const QRect& kept)
{
    const QRect hole = kept & image.rect();
    if (hole.isEmpty()) {
        image.fill(Qt::transparent);
        return;
    }
    const std::size_t row = std::size_t(image.width()) * 4;
    const std::size_t left = std::size_t(hole.left()) * 4;
    const std::size_t right = std::size_t(hole.right() + 1) * 4;
    for (int y = 0; y < image.height(); ++y) {
        uchar* line = image.scanLine(y);
        if (y < hole.top() || y > hole.bottom()) {
            std::memset(line, 0, row);
            continue;
        }
        std::memset(line, 0, left);
        std::memset(line + right, 0, row - right);
    }
}

// Draws `source` smoothly into partRect through `toDevice` (a scale and a translation, the
// painter's whole transform) by way of its scaled level: the device pixels it covers, drawn
// once with the painter's hints and then laid on as they are. `identity` names the picture
// and everything done to it before the scaling; `source` gives it on a miss; `opaqueSource`
// says every pixel it gives has alpha 255. False when no level can be made.
bool drawThroughScaledLevel(QPainter& painter, const std::function<QImage()>& source, const QRectF& partRect,
    const QTransform& toDevice, const QString& identity, bool opaqueSource, const SmoothScaledDraw::PathClip* clip)
{
    const QPaintDevice* device = painter.device();
    if (!device)
        return false;
    QRectF reach = toDevice.mapRect(partRect) & QRectF(0, 0, device->width(), device->height());
    if (painter.hasClipping())
        reach &= toDevice.mapRect(painter.clipBoundingRect());
    const QRect pixels = reach.toAlignedRect();
    if (pixels.isEmpty())
        return true;
    QString key = identity;
    for (const double value : { toDevice.m11(), toDevice.m22(), toDevice.dx(), toDevice.dy() })
        key += u',' + QString::number(value, 'f', 4);
    key += u'@' + QString::number(pixels.x()) + u',' + QString::number(pixels.y()) + u','
        + QString::number(pixels.width()) + u',' + QString::number(pixels.height()) + u'#'
        + QString::number(int(painter.renderHints()));
    std::optional<QImage> level = keptScaledScreens().get(key);
    const QTransform toLevel = toDevice * QTransform::fromTranslate(-pixels.x(), -pixels.y());
    const auto scaleOnto = [&](QImage& target) {
        QPainter scaler(&target);
        scaler.setRenderHints(painter.renderHints());
        scaler.setRenderHint(QPainter::SmoothPixmapTransform, true);
        scaler.setTransform(toLevel);
        const QImage picture = source();
        if (!SmoothScaledDraw::draw(scaler, partRect, picture,
                opaqueSource ? SmoothScaledDraw::SourceAlpha::opaque : SmoothScaledDraw::SourceAlpha::unknown))
            scaler.drawImage(partRect, picture);
    };
    // Scaling the picture straight onto the device's rows costs less than laying a level made
    // for one tick: a playing video shows each frame once or twice.
    if (!level && SmoothScaledDraw::drawLevelInPlace(painter, pixels, scaleOnto, clip))
        return true;
    if (!level) {
        QImage made(pixels.size(), QImage::Format_ARGB32_Premultiplied);
        if (made.isNull())
            return false;
        if (opaqueSource) {
            // Drawn source-over, an opaque picture replaces each pixel it covers whole: only the
            // rest, with a pixel to spare inside each edge, needs clearing first.
            const QRectF drawn = toLevel.mapRect(partRect);
            clearAround(made,
                QRect(QPoint(int(std::ceil(drawn.left())) + 1, int(std::ceil(drawn.top())) + 1),
                    QPoint(int(std::floor(drawn.right())) - 2, int(std::floor(drawn.bottom())) - 2)));
        } else {
            made.fill(Qt::transparent);
        }
        scaleOnto(made);
        keptScaledScreens().insert(key, made, std::size_t(made.sizeInBytes()));
        level = std::move(made);
    }
    painter.save();
    painter.resetTransform();
    painter.drawImage(pixels.topLeft(), *level);
    painter.restore();
    return true;
}

} // namespace

void drawScreenImage(QPainter& painter, const QImage& image, const QRectF& rect, double blurRadius, bool skipLanczos,
    bool keepScaled, const SmoothScaledDraw::PathClip* clip)
{
    if (image.width() < 2 || image.height() < 2 || !(rect.width() > 1) || !(rect.height() > 1))
        return;
    const QTransform m = painter.combinedTransform();
    const double sx = std::hypot(m.m11(), m.m12());
    const double sy = std::hypot(m.m21(), m.m22());
    const double targetW = std::abs(rect.width() * sx);
    const double targetH = std::abs(rect.height() * sy);
    const bool downscale = !skipLanczos && (image.width() * 0.995 > targetW || image.height() * 0.995 > targetH);
    const double factorX = downscale ? targetW / image.width() : 1.0;
    const double factorY = downscale ? targetH / image.height() : 1.0;

    const QRectF visible = visiblePart(painter, rect);
    if (visible.isEmpty())
        return;
    const double pixelsPerPointX = image.width() / rect.width();
    const double pixelsPerPointY = image.height() / rect.height();
    const double blur = blurRadius > ZoomMotionBlur::kMinimumRadius ? blurRadius : 0.0;
    const double marginX = std::ceil(3 * blur + kLanczosTaps / std::max(factorX, 0.01) + 2);
    const double marginY = std::ceil(3 * blur + kLanczosTaps / std::max(factorY, 0.01) + 2);
    const QRect part = QRect(QPoint(int(std::floor((visible.left() - rect.left()) * pixelsPerPointX - marginX)),
                                 int(std::floor((visible.top() - rect.top()) * pixelsPerPointY - marginY))),
        QPoint(int(std::ceil((visible.right() - rect.left()) * pixelsPerPointX + marginX)) - 1,
            int(std::ceil((visible.bottom() - rect.top()) * pixelsPerPointY + marginY)) - 1))
                           .intersected(image.rect());
    if (part.width() < 1 || part.height() < 1)
        return;
    const QRectF partRect(rect.left() + part.x() / pixelsPerPointX, rect.top() + part.y() / pixelsPerPointY,
        part.width() / pixelsPerPointX, part.height() / pixelsPerPointY);
    const QImage source = partOf(image, part);

    // A strong motion blur leaves nothing for Lanczos to keep sharp: the part is averaged down
    // by f (adding (f^2 - 1) / 12 of variance), blurred there by the rest of the radius and
    // drawn smoothly. The same picture as blurring at full size, at a fraction of the cost.
    const int reduce = blur > 0 ? int(std::floor(blur / 2.5)) : 1;
    if (reduce >= 2 && part.width() >= 2 * reduce && part.height() >= 2 * reduce) {
        const QRect whole(part.topLeft(), QSize(part.width() / reduce * reduce, part.height() / reduce * reduce));
        QImage reduced = boxReduced(partOf(image, whole), reduce);
        if (!reduced.isNull()) {
            const double rest = std::sqrt(std::max(blur * blur - (reduce * reduce - 1) / 12.0, 0.0)) / reduce;
            gaussianBlur(reduced, rest, EdgeMode::transparent);
            const QRectF wholeRect(rect.left() + whole.x() / pixelsPerPointX, rect.top() + whole.y() / pixelsPerPointY,
                whole.width() / pixelsPerPointX, whole.height() / pixelsPerPointY);
            painter.save();
            painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
            painter.drawImage(wholeRect, reduced);
            painter.restore();
            return;
        }
    }

    if (downscale) {
        const QSize size(std::max(1, int(std::lround(part.width() * factorX))),
            std::max(1, int(std::lround(part.height() * factorY))));
        QImage scaled = lanczosScaled(source, size);
        if (!scaled.isNull()) {
            scaled = ZoomMotionBlur::apply(scaled, blur * std::sqrt(factorX * factorY));
            painter.save();
            painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
            painter.drawImage(partRect, scaled);
            painter.restore();
            return;
        }
    }
    // A picture drawn pixel for pixel needs no interpolation (and takes Qt's plain blit).
    const bool exact = std::abs(targetW - image.width()) < 0.01 && std::abs(targetH - image.height()) < 0.01
        && m.type() <= QTransform::TxTranslate;
    // The level's clear margin is laid on too, so only a plain source-over draw may take it.
    if (keepScaled && !exact && m.type() <= QTransform::TxScale && m == painter.worldTransform()
        && painter.compositionMode() == QPainter::CompositionMode_SourceOver) {
        // The stage ticks faster than the video's frames: the frame scaled once serves each
        // tick that shows it under the same camera.
        const QString identity = QString::number(image.cacheKey()) + u'/' + QString::number(part.x()) + u','
            + QString::number(part.y()) + u',' + QString::number(part.width()) + u',' + QString::number(part.height())
            + u'/' + QString::number(blur, 'f', 4) + u'/' + QString::number(partRect.x(), 'f', 4) + u','
            + QString::number(partRect.y(), 'f', 4) + u',' + QString::number(partRect.width(), 'f', 4) + u','
            + QString::number(partRect.height(), 'f', 4);
        const auto blurredSource = [&] {
            const QImage blurred = ZoomMotionBlur::apply(source, blur);
            return blurred.isNull() ? source : blurred;
        };
        // A blur spreads the transparency beyond the picture's edges into it.
        const bool opaque = blur == 0 && OpaquePictures::isOpaque(image);
        if (drawThroughScaledLevel(painter, blurredSource, partRect, m, identity, opaque, clip))
            return;
    }
    const QImage blurred = ZoomMotionBlur::apply(source, blur);
    const QImage& drawn = blurred.isNull() ? source : blurred;
    // A blur spreads the transparency beyond the picture's edges into it.
    const auto alpha = blur == 0 && OpaquePictures::isOpaque(image) ? SmoothScaledDraw::SourceAlpha::opaque
                                                                    : SmoothScaledDraw::SourceAlpha::unknown;
    painter.save();
    painter.setRenderHint(QPainter::SmoothPixmapTransform, !exact);
    if (exact || !SmoothScaledDraw::draw(painter, partRect, drawn, alpha, clip))
        painter.drawImage(partRect, drawn);
    painter.restore();
}

SoftMaskShape plateShape(const PosedDrawing& drawing)
{
    return plateShape(drawing.pose, drawing.plate.size(), drawing.layout);
}

SoftMaskShape plateShape(const LayerTransform& pose, const QSizeF& size, const CanvasPresentationLayout::Result& layout)
{
    const double k = size.width() / std::max(layout.screenRect.width(), 1.0);
    const double layoutRadius = layout.cornerRadius * k;
    switch (pose.maskShape) {
    case LayerTransform::MaskShape::rectangle:
        return layoutRadius > 0.5 ? SoftMaskShape::rounded(layoutRadius) : SoftMaskShape::rectangle();
    case LayerTransform::MaskShape::rounded:
        return pose.cornerRadius > 0.02
            ? SoftMaskShape::rounded(LayerFrameStyle::cornerRadius(pose, size.width(), size.height()))
            : SoftMaskShape::rounded(layoutRadius);
    case LayerTransform::MaskShape::circle:
        return SoftMaskShape::circle();
    case LayerTransform::MaskShape::path:
        return SoftMaskShape::outline(ShapeClipStyle::path(pose.maskPathPoints, QRectF(QPointF(0, 0), size), true));
    }
    return SoftMaskShape::rectangle();
}

double plateMaskRadius(const LayerTransform& pose, const QSizeF& size, const CanvasPresentationLayout::Result& layout)
{
    const SoftMaskShape shape = plateShape(pose, size, layout);
    switch (shape.kind) {
    case SoftMaskShape::Kind::rounded:
        return shape.radius;
    case SoftMaskShape::Kind::circle:
        return std::min(size.width(), size.height()) / 2;
    case SoftMaskShape::Kind::rectangle:
    case SoftMaskShape::Kind::path:
        break;
    }
    return 0;
}

QPainterPath platePath(const SoftMaskShape& shape, const QSizeF& plateSize)
{
    const QRectF rect(QPointF(0, 0), plateSize);
    QPainterPath path;
    switch (shape.kind) {
    case SoftMaskShape::Kind::rounded:
        path
            = roundedRectPath(rect, std::clamp(shape.radius, 0.0, std::min(plateSize.width(), plateSize.height()) / 2));
        break;
    case SoftMaskShape::Kind::path:
        path = shape.path;
        break;
    case SoftMaskShape::Kind::rectangle:
        path.addRect(rect);
        break;
    case SoftMaskShape::Kind::circle:
        path.addEllipse(rect);
        break;
    }
    path.setFillRule(Qt::WindingFill);
    return path;
}

double plateFeather(const LayerTransform& pose, const QSizeF& plateSize)
{
    return MaskFeather::radius(pose.maskFeather, plateSize.width(), plateSize.height());
}

namespace {

// The plate's outline in plate-local points, its pose on the canvas and its posed outline.
struct PlateOutline {
    SoftMaskShape shape;
    QPainterPath path;
    LayerTransform posed;
    bool tilted = false;
    QPainterPath outline;
};

PlateOutline plateOutline(const PosedDrawing& d)
{
    const QSizeF plateSize = d.plate.size();
    PlateOutline o;
    o.shape = plateShape(d);
    o.path = platePath(o.shape, plateSize);
    o.posed = d.pose;
    const LayerTransform frame = LayerFrameStyle::transform(d.plate, d.canvasSize);
    o.posed.x = frame.x;
    o.posed.y = frame.y;
    o.posed.width = frame.width;
    o.posed.height = frame.height;
    const bool boxed = d.pose.maskShape == LayerTransform::MaskShape::rectangle
        || d.pose.maskShape == LayerTransform::MaskShape::rounded;
    const double radius = o.shape.kind == SoftMaskShape::Kind::rounded ? o.shape.radius : 0.0;
    if (boxed && radius > 0.5) {
        o.posed.maskShape = LayerTransform::MaskShape::rounded;
        o.posed.cornerRadius = radius / std::max(std::min(plateSize.width(), plateSize.height()), 1.0);
    }
    o.tilted = LayerMotion::isTilted(d.pose);
    o.outline = o.tilted ? LayerMotion::projectedLocalPath(o.path, d.plate, o.posed, 10)
                         : o.path.translated(d.plate.topLeft());
    return o;
}

std::optional<PlateShadowCast> shadowCastOf(const PosedDrawing& d, const QPainterPath& outline)
{
    const PlateShadow cast = plateShadow(d.canvas, d.layout, d.plate.size(), d.zoom.scale, d.clipToFrame);
    if (!cast.present)
        return std::nullopt;
    // The shadow fades with the plate: a fading plate must not cast a full shadow.
    const double alpha = std::isnan(d.pose.opacity) ? 0.0 : std::clamp(d.pose.opacity, 0.0, 1.0);
    QColor shadow(0, 0, 0);
    shadow.setAlphaF(float(std::clamp(d.canvas.shadowOpacity * alpha, 0.0, 1.0)));
    return PlateShadowCast { outline, shadow, QPointF(0, cast.offsetY), cast.radius };
}

} // namespace

std::optional<PlateShadowCast> shadowCast(const PosedDrawing& d)
{
    if (!(d.plate.width() > 0) || !(d.plate.height() > 0))
        return std::nullopt;
    return shadowCastOf(d, plateOutline(d).outline);
}

std::optional<QRectF> opaqueInterior(const PosedDrawing& d)
{
    const QSizeF plateSize = d.plate.size();
    if (!(plateSize.width() > 0) || !(plateSize.height() > 0))
        return std::nullopt;
    const LayerTransform& pose = d.pose;
    // Faded, turned, mirrored (the picture's offset in the box flips too) or tilted: the
    // drawing below follows a transform this rectangle does not.
    if (!(pose.opacity >= 1) || LayerMotion::isTilted(pose) || std::abs(pose.rotation) > LayerMotion::kAngleThreshold
        || pose.flipHorizontal || pose.flipVertical)
        return std::nullopt;
    // A soft edge or a blurred picture fades inwards by an amount not tracked here.
    const double feather = plateFeather(pose, plateSize);
    if (MaskFeather::isSoft(feather) || feather > MaskFeather::kHardEdge
        || d.zoom.motionBlur > ZoomMotionBlur::kMinimumRadius)
        return std::nullopt;
    const QImage& image = d.screenImage;
    const QRectF content = d.contentDrawRect.translated(-d.plate.topLeft());
    if (image.width() < 2 || image.height() < 2 || !(content.width() > 1) || !(content.height() > 1))
        return std::nullopt;
    const SoftMaskShape shape = plateShape(d);
    const bool rectangular = shape.kind == SoftMaskShape::Kind::rectangle || shape.kind == SoftMaskShape::Kind::rounded;
    if (!rectangular)
        return std::nullopt;
    const bool zoomed = isZoomed(d.zoom);
    const bool shaped = !isPlainRectangle(shape);
    if (zoomed && !d.clipToFrame && shaped) // the shape grows with the camera
        return std::nullopt;
    const PlateOutline o = plateOutline(d);
    const QRectF box = LayerMotion::box(o.posed, d.canvasSize);
    QRectF covered = zoomed ? zoomTransform(d.zoom, box.size()).mapRect(content) : content;
    if (d.clipToFrame || shaped) {
        const double inset = shape.kind == SoftMaskShape::Kind::rounded ? std::max(shape.radius, 0.0) : 0.0;
        covered &= QRectF(QPointF(0, 0), box.size()).adjusted(inset, inset, -inset, -inset);
    }
    covered.translate(box.topLeft());
    if (!covered.isValid() || covered.isEmpty())
        return std::nullopt;
    return covered;
}

std::optional<QRectF> drawnInside(const PosedDrawing& d)
{
    const QSizeF plateSize = d.plate.size();
    if (!(plateSize.width() > 0) || !(plateSize.height() > 0) || !d.clipToFrame)
        return std::nullopt;
    const LayerTransform& pose = d.pose;
    if (LayerMotion::isTilted(pose) || std::abs(pose.rotation) > LayerMotion::kAngleThreshold || pose.flipHorizontal
        || pose.flipVertical)
        return std::nullopt;
    // A soft edge draws through a mask grown beyond the outline.
    const double feather = plateFeather(pose, plateSize);
    if (MaskFeather::isSoft(feather) || feather > MaskFeather::kHardEdge)
        return std::nullopt;
    // The pose draws in its box, the content cut to the outline placed there.
    const PlateOutline o = plateOutline(d);
    const QRectF box = LayerMotion::box(o.posed, d.canvasSize);
    return box | o.path.boundingRect().translated(box.topLeft()) | o.outline.boundingRect() | d.plate;
}

void drawPosed(QPainter& painter, const PosedDrawing& d)
{
    const QSizeF plateSize = d.plate.size();
    if (!(plateSize.width() > 0) || !(plateSize.height() > 0))
        return;
    const ZoomLayout::Frame& zoom = d.zoom;
    const bool zoomed = isZoomed(zoom);

    const PlateOutline o = plateOutline(d);
    const SoftMaskShape& shape = o.shape;
    const QPainterPath& path = o.path;
    const double feather = plateFeather(d.pose, plateSize);
    const bool shaped = feather > MaskFeather::kHardEdge || !isPlainRectangle(shape);
    const std::optional<QColor> fill = LayerFrameStyle::frameFillColor(d.pose);
    const LayerTransform& posed = o.posed;
    const bool tilted = o.tilted;
    const QPainterPath& outline = o.outline;

    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    if (const std::optional<PlateShadowCast> cast = shadowCastOf(d, outline))
        LayerMotion::fillDropShadow(cast->outline, painter, cast->colour, cast->offset, cast->blur, QColor(0, 0, 0));
    if ((d.clipToFrame || (shaped && !zoomed)) && tilted) {
        QPainterPath clip = outline;
        clip.setFillRule(Qt::WindingFill);
        painter.setClipPath(clip, Qt::IntersectClip);
    }

    const bool hasImage = !d.screenImage.isNull();
    const bool grow = hasImage && zoomed && !d.clipToFrame && shaped;
    const QRectF content = d.contentDrawRect.translated(-d.plate.topLeft());

    LayerMotion::drawPosed(painter, d.canvasSize, posed, d.filterContext, [&](QPainter& p, const QRectF& box) {
        const QTransform magnify = zoomTransform(zoom, box.size());
        // The hard shape clip is the painter's only one: the screen image's smooth scaling can
        // then follow it exactly.
        const bool onlyShapeClips = !p.hasClipping() && !MaskFeather::isSoft(feather);
        const auto fillAndImage = [&](QPainter& q, const SmoothScaledDraw::PathClip* clip) {
            if (fill)
                q.fillPath(path, *fill);
            if (!hasImage)
                return;
            q.save();
            if (zoomed && !grow)
                q.setTransform(magnify, true);
            drawScreenImage(q, d.screenImage, content, zoom.motionBlur, d.skipLanczos, d.keepScaledScreen, clip);
            q.restore();
        };
        // The shape clip: the feathered mask over the box grown by its pad, or the hard path.
        const auto throughShape = [&](QPainter& q) {
            LayerMaskClip::drawClipped(q, path, box, feather, shape, [&](QPainter& clipped) {
                const SmoothScaledDraw::PathClip clip { path, clipped.transform() };
                fillAndImage(clipped, onlyShapeClips ? &clip : nullptr);
            });
        };
        if (grow) {
            p.save();
            p.setTransform(magnify, true); // the plate's shape is magnified with the screen
            throughShape(p);
            p.restore();
        } else if (d.clipToFrame || (shaped && !zoomed)) {
            throughShape(p);
        } else {
            fillAndImage(p, nullptr);
        }

        if (!d.drawCursorOverlay || !d.cursorSettings || !d.cursorSettings->visible || !d.cursorSample)
            return;
        const InteractionTrack::CursorSample& sample = *d.cursorSample;
        if (!(sample.opacity > 0.01) && !(sample.clickFlash > 0.02))
            return;
        const double aspect = hasImage ? double(d.screenImage.width()) / std::max(d.screenImage.height(), 1)
                                       : content.width() / std::max(content.height(), 1.0);
        if (!PlateCursorPainter::landsInWindow(box.size(), posed, std::max(aspect, 0.05), zoom, sample))
            return;
        p.save();
        p.setClipPath(path, Qt::IntersectClip);
        if (zoomed)
            p.setTransform(magnify, true);
        const double scale = d.canvasSize.width() / std::max<double>(double(d.canvas.width), 1.0);
        PlateCursorPainter::drawOnContent(p, content, sample, *d.cursorSettings, scale, d.packageURL);
        p.restore();
    });
    painter.restore();
}

} // namespace velotrine::CanvasScreenPlate
