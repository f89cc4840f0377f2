#include "Render/Cursor/CursorGlyph.h"

#include "Core/Models/ColorHex.h"
#include "Core/Utilities/Fnv1a.h"
#include "Core/Utilities/LruCache.h"
#include "Core/Utilities/PackagePath.h"
#include "Platform/Imaging/BoundedImageReader.h"
#include "Platform/Imaging/DropShadow.h"
#include "Platform/Imaging/GaussianBlur.h"
#include "Render/Frame/FrameCaches.h"

#include <QBuffer>
#include <QDateTime>
#include <QFileInfo>

#include <algorithm>
#include <cmath>
#include <memory>
#include <mutex>

namespace velotrine {

namespace {

const QColor kSystemBlue(0x0A, 0x84, 0xFF); // the highlight when its colour string does not read
constexpr double kBaseWidth = 22; // cursor width at scale 1, before settings.scale
constexpr double kMinimumScale = 0.75;
constexpr qint64 kCustomFileLimit = 8 * 1024 * 1024; // bytes
constexpr double kNominalSize = kBaseWidth * 1.32; // the size shadows of pictures are blurred for
constexpr double kGlyphPixelsPerUnit = 8;
constexpr double kGlyphMargin = 3; // view-box units around the 32-unit box, for the shadow

// A picture with its shadow (black 0.28, blur 1.2 at the nominal size), made once.
struct Picture {
    QImage image;
    QImage shadow; // the silhouette blurred, `pad` pixels larger on every side
    double pad = 0;
};
using PicturePointer = std::shared_ptr<const Picture>;

PicturePointer makePicture(QImage image)
{
    auto picture = std::make_shared<Picture>();
    image = std::move(image).convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const double pixelsPerPoint = image.width() / kNominalSize;
    const double blur = 1.2 * pixelsPerPoint;
    picture->pad = std::ceil(3 * shadowSigma(blur)) + 1;
    const int pad = int(picture->pad);
    QImage silhouette(image.width() + 2 * pad, image.height() + 2 * pad, QImage::Format_ARGB32_Premultiplied);
    silhouette.fill(Qt::transparent);
    {
        QPainter painter(&silhouette);
        painter.drawImage(pad, pad, image);
    }
    picture->shadow = dropShadowOf(silhouette, QColor(0, 0, 0, 71), blur, QPointF(0, 0));
    picture->image = std::move(image);
    return picture;
}

// The picture drawn s wide with its hot spot (fractions) on `at`, over its shadow.
void drawPicture(QPainter& painter, const Picture& picture, QPointF at, double s, double hx, double hy)
{
    const QImage& image = picture.image;
    if (image.isNull() || !(s > 0))
        return;
    const double height = s * image.height() / std::max(image.width(), 1);
    const QRectF rect(at.x() - hx * s, at.y() - hy * height, s, height);
    const double unit = s / std::max(image.width(), 1);
    painter.save();
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const double grow = picture.pad * unit;
    painter.drawImage(rect.translated(0.4, 0.4).adjusted(-grow, -grow, grow, grow), picture.shadow);
    painter.drawImage(rect, image);
    painter.restore();
}

using CursorPictures = LruCache<QString, PicturePointer>;

CursorPictures& customPictures()
{
    return ExportFrameRenderer::FrameCacheScope::caches().kept<CursorPictures>(
        ExportFrameRenderer::KeptCacheKind::cursorPictures, 24);
}

CursorPictures& spritePictures()
{
    return ExportFrameRenderer::FrameCacheScope::caches().kept<CursorPictures>(
        ExportFrameRenderer::KeptCacheKind::cursorSprites, 64);
}

// The looks' pictures ("look:") and the vector glyphs' rasters ("glyph:"), made once.
CursorPictures& glyphPictures()
{
    return ExportFrameRenderer::FrameCacheScope::caches().kept<CursorPictures>(
        ExportFrameRenderer::KeptCacheKind::cursorGlyphs, 64);
}

std::size_t costOf(const Picture& picture)
{
    return std::size_t(picture.image.sizeInBytes() + picture.shadow.sizeInBytes());
}

// The picture of a current look, its bundle name's else its catalogue name's (0: at the
// export's resolution).
std::optional<QImage> drawnLookImage(CursorLook look, int longestEdgePixels)
{
    const CursorGlyph::LookInfo& info = CursorGlyph::lookInfo(look);
    std::optional<QImage> image;
    if (info.bundleFileName)
        image = CursorGlyph::drawnPicture(QString::fromLatin1(info.bundleFileName), longestEdgePixels);
    if ((!image || image->width() <= 1) && info.catalogName)
        image = CursorGlyph::drawnPicture(QString::fromLatin1(info.catalogName), longestEdgePixels);
    if (!image || image->width() <= 1)
        return std::nullopt;
    return image;
}

PicturePointer lookPicture(CursorLook look)
{
    look = currentCursorLook(look); // the older looks share the pictures of current ones
    const QString key = QStringLiteral("look:") + QString::number(int(look));
    if (const auto found = glyphPictures().get(key))
        return *found;
    std::optional<QImage> image = drawnLookImage(look, 0);
    if (!image)
        return nullptr; // looked up again next time, as a missing picture may appear
    PicturePointer picture = makePicture(std::move(*image));
    return glyphPictures().insertOrKept(key, picture, costOf(*picture));
}

PicturePointer customPicture(const CursorEnhancement& settings, const std::optional<QString>& packageURL)
{
    if (settings.look != CursorLook::custom || !packageURL || !settings.customCursorPath
        || settings.customCursorPath->isEmpty())
        return nullptr;
    const std::optional<QString> path = resolvePackagePath(*packageURL, *settings.customCursorPath);
    if (!path)
        return nullptr;
    const QFileInfo info(*path);
    if (!info.isFile() || info.size() > kCustomFileLimit)
        return nullptr;
    // Replacing the file shows the new picture.
    const QString key
        = *path + u'#' + QString::number(info.lastModified().toMSecsSinceEpoch()) + u'#' + QString::number(info.size());
    if (const auto cached = customPictures().get(key))
        return *cached;
    QFile file(*path);
    if (!file.open(QIODevice::ReadOnly))
        return nullptr;
    const std::optional<QImage> image = readBoundedImage(file);
    if (!image)
        return nullptr;
    PicturePointer picture = makePicture(*image);
    customPictures().insert(key, picture, costOf(*picture));
    return picture;
}

PicturePointer spritePicture(const QByteArray& png)
{
    const QString key = QString::number(png.size()) + u':' + QString::number(fnv1a64(png), 16);
    if (const auto cached = spritePictures().get(key))
        return *cached;
    QBuffer buffer;
    buffer.setData(png);
    if (!buffer.open(QIODevice::ReadOnly))
        return nullptr;
    const std::optional<QImage> image = readBoundedImage(buffer);
    if (!image)
        return nullptr;
    PicturePointer picture = makePicture(*image);
    spritePictures().insert(key, picture, costOf(*picture));
    return picture;
}

// The glyph of a look: for hand3d that of hand.
const CursorGlyph::LookInfo& glyphInfo(CursorLook look)
{
    return CursorGlyph::lookInfo(look == CursorLook::hand3d ? CursorLook::hand : look);
}

void fillAndStroke(QPainter& painter, const CursorGlyph::LookInfo& info)
{
    const bool hand = info.glyph == CursorGlyph::Glyph::hand;
    const QPainterPath path = hand ? CursorGlyph::handViewBoxPath() : CursorGlyph::arrowViewBoxPath();
    QColor outline = info.outline;
    outline.setAlphaF(float(info.outlineOpacity));
    painter.fillPath(path, info.fill);
    painter.strokePath(path, QPen(outline, hand ? 1.2 : 1.4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
}

// The vector glyph of a look with its shadow (black 0.32, offset and blur 0.45 and 1.1 view-box
// units), rasterised once: the shadow scales with the glyph, so one raster serves every size.
PicturePointer glyphRaster(CursorLook look)
{
    const CursorGlyph::LookInfo& info = glyphInfo(look);
    const QString key = QStringLiteral("glyph:")
        + QString::number(int(info.pictureOf) * 2 + (info.glyph == CursorGlyph::Glyph::hand ? 1 : 0));
    if (const auto found = glyphPictures().get(key))
        return *found;
    const int side = int(std::lround((32 + 2 * kGlyphMargin) * kGlyphPixelsPerUnit));
    QImage glyph(side, side, QImage::Format_ARGB32_Premultiplied);
    glyph.fill(Qt::transparent);
    {
        QPainter painter(&glyph);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.scale(kGlyphPixelsPerUnit, kGlyphPixelsPerUnit);
        painter.translate(kGlyphMargin, kGlyphMargin);
        fillAndStroke(painter, info);
    }
    QImage composed = dropShadowOf(glyph, QColor(0, 0, 0, 82), 1.1 * kGlyphPixelsPerUnit,
        QPointF(0.45 * kGlyphPixelsPerUnit, 0.45 * kGlyphPixelsPerUnit));
    {
        QPainter painter(&composed);
        painter.drawImage(0, 0, glyph);
    }
    auto picture = std::make_shared<Picture>();
    picture->image = std::move(composed);
    return glyphPictures().insertOrKept(key, picture, costOf(*picture));
}

void drawVector(QPainter& painter, CursorLook look, QPointF at, double size)
{
    const CursorGlyph::LookInfo& info = glyphInfo(look);
    const QPointF hotSpot = info.glyph == CursorGlyph::Glyph::hand ? QPointF(12.4, 1.6) : QPointF(3, 2);
    const double k = size / 32;
    const PicturePointer raster = glyphRaster(look);
    const double extent = (32 + 2 * kGlyphMargin) * k;
    const QPointF origin = at - hotSpot * k - QPointF(kGlyphMargin * k, kGlyphMargin * k);
    painter.save();
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(QRectF(origin, QSizeF(extent, extent)), raster->image);
    painter.restore();
}

QPainterPath ringArea(QPointF centre, double size, double* thickness)
{
    const double t = std::max(0.16 * size, 2.6);
    const double d = 0.96 * size;
    const QRectF outer(centre.x() - d / 2, centre.y() - d / 2, d, d);
    QPainterPath area;
    area.setFillRule(Qt::OddEvenFill);
    area.addEllipse(outer);
    area.addEllipse(outer.adjusted(0.92 * t, 0.92 * t, -0.92 * t, -0.92 * t));
    if (thickness)
        *thickness = t;
    return area;
}

void strokeRing(QPainter& painter, QPointF centre, double size)
{
    double t = 0;
    ringArea(centre, size, &t);
    const double d = 0.96 * size;
    const QRectF outer(centre.x() - d / 2, centre.y() - d / 2, d, d);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(QColor(255, 255, 255, 199), std::max(0.28 * t, 1.1)));
    painter.drawEllipse(outer.adjusted(0.35, 0.35, -0.35, -0.35));
    painter.setPen(QPen(QColor(255, 255, 255, 97), std::max(0.18 * t, 0.8)));
    painter.drawEllipse(outer.adjusted(0.92 * t, 0.92 * t, -0.92 * t, -0.92 * t));
}

// The ring glyph: a translucent band under a soft shadow, with two bright edges.
void drawRing(QPainter& painter, QPointF at, double size)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    const QTransform device = painter.deviceTransform();
    const double deviceScale = std::max(std::hypot(device.m11(), device.m12()), 0.01);
    const double margin = 0.8 + 3 * 2.8 + 2;
    const double extent = 0.96 * size + 2 * margin;
    const int pixels = std::clamp(int(std::ceil(extent * deviceScale)), 2, 4096);
    const double unit = pixels / extent;
    QImage band(pixels, pixels, QImage::Format_ARGB32_Premultiplied);
    band.fill(Qt::transparent);
    const QPointF centre(extent / 2, extent / 2);
    {
        QPainter offscreen(&band);
        offscreen.setRenderHint(QPainter::Antialiasing);
        offscreen.scale(unit, unit);
        offscreen.fillPath(ringArea(centre, size, nullptr), QColor(0, 0, 0));
    }
    QImage composed = dropShadowOf(band, QColor(0, 0, 0, 56), 2.8 * unit, QPointF(0, 0.8 * unit));
    {
        QPainter offscreen(&composed);
        offscreen.setRenderHint(QPainter::Antialiasing);
        offscreen.scale(unit, unit);
        offscreen.setCompositionMode(QPainter::CompositionMode_SourceOver);
        offscreen.fillPath(ringArea(centre, size, nullptr), QColor(255, 255, 255, 107));
    }
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(QRectF(at - centre, QSizeF(extent, extent)), composed);
    strokeRing(painter, at, size);
    painter.restore();
}

} // namespace

CursorLook CursorGlyph::drawingLook(CursorKind kind, const CursorEnhancement& settings)
{
    if (settings.look == CursorLook::system)
        return CursorLook::system;
    if (kind == CursorKind::closedHand)
        return lookWhileDragging(settings.look);
    return currentCursorLook(settings.look);
}

std::optional<QImage> CursorGlyph::sourceImage(CursorLook look)
{
    const PicturePointer picture = lookPicture(look);
    return picture ? std::optional(picture->image) : std::nullopt;
}

std::optional<QImage> CursorGlyph::sourceImage(CursorLook look, int longestEdgePixels)
{
    return drawnLookImage(currentCursorLook(look), std::max(longestEdgePixels, 1));
}

std::optional<QImage> CursorGlyph::customImage(
    const CursorEnhancement& settings, const std::optional<QString>& packageURL)
{
    const PicturePointer picture = customPicture(settings, packageURL);
    return picture ? std::optional(picture->image) : std::nullopt;
}

void CursorGlyph::drawSample(QPainter& painter, QPointF at, QPointF ringAt,
    const InteractionTrack::CursorSample& sample, const CursorEnhancement& settings, double scale,
    const std::optional<QString>& packageURL)
{
    if (!settings.visible)
        return;
    const double f = std::isfinite(sample.clickFlash) ? sample.clickFlash : 0.0;
    const double m = std::max(std::isfinite(scale) ? scale : 1.0, kMinimumScale);
    double shrink = 1;
    if (f > 0.02) {
        shrink = std::max(1 - 0.28 * f, 0.72);
        const double h = settings.scale * kBaseWidth * m * shrink;
        const QColor colour = ColorHex::nsColor(settings.clickHighlightColorHex).value_or(kSystemBlue);
        painter.save();
        painter.setRenderHint(QPainter::Antialiasing);
        if (settings.clickRingEnabled) {
            const double diameter = ((1 - f) * 1.4 + 1.8) * h;
            QColor ring = colour;
            ring.setAlphaF(float(std::clamp(0.85 * f, 0.0, 1.0)));
            painter.setBrush(Qt::NoBrush);
            painter.setPen(QPen(ring, m * 2.5));
            painter.drawEllipse(ringAt, diameter / 2, diameter / 2);
        }
        if (settings.clickHighlightEnabled) {
            QColor fill = colour;
            fill.setAlphaF(float(std::clamp(0.22 * f, 0.0, 1.0)));
            painter.setPen(Qt::NoPen);
            painter.setBrush(fill);
            painter.drawEllipse(ringAt, 0.8 * h, 0.8 * h);
        }
        painter.restore();
    }
    if (!(sample.opacity > 0.01))
        return;
    painter.save();
    painter.setOpacity(painter.opacity() * std::min(sample.opacity, 1.0));
    painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);

    if (settings.look == CursorLook::system && sample.spritePNG && !sample.spritePNG->isEmpty()) {
        if (const PicturePointer sprite = spritePicture(*sample.spritePNG)) {
            const double s = settings.scale * kBaseWidth * m * shrink;
            drawPicture(painter, *sprite, at, s, sample.spriteHotSpotUnitX, sample.spriteHotSpotUnitY);
            painter.restore();
            return;
        }
    }
    const double s = settings.scale * kBaseWidth * std::max(m * shrink, kMinimumScale);
    CursorLook look = drawingLook(sample.kind, settings);
    if (look == CursorLook::system)
        look = CursorLook::macCursor; // no captured sprite to show
    if (look == CursorLook::ring) {
        drawRing(painter, at, s);
    } else if (look == CursorLook::custom) {
        // A custom picture that does not load draws the pointer's.
        if (const PicturePointer custom = customPicture(settings, packageURL)) {
            const LookInfo& info = lookInfo(CursorLook::custom);
            drawPicture(painter, *custom, at, s, info.hotSpotX, info.hotSpotY);
        } else if (const PicturePointer pointer = lookPicture(CursorLook::pointer)) {
            const LookInfo& info = lookInfo(CursorLook::pointer);
            drawPicture(painter, *pointer, at, s, info.hotSpotX, info.hotSpotY);
        } else {
            drawVector(painter, CursorLook::pointer, at, s);
        }
    } else if (const PicturePointer picture = lookPicture(look)) {
        const LookInfo& info = lookInfo(look);
        drawPicture(painter, *picture, at, s, info.hotSpotX, info.hotSpotY);
    } else {
        drawVector(painter, look, at, s);
    }
    painter.restore();
}

QImage CursorGlyph::displaySizedBitmap(const QImage& picture, double longestEdgePoints, double pixelScale)
{
    if (picture.isNull())
        return picture;
    const double width = std::max<double>(picture.width(), 1);
    const double height = picture.height() > 1 ? picture.height() : 1;
    const double longestPoints = std::max(width, height);
    const int target = std::max(1, int(std::lround(longestEdgePoints * pixelScale)));
    QImage bitmap = picture.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const int longestPixels = std::max(bitmap.width(), bitmap.height());
    if (longestPixels < target) {
        const double factor = double(target) / longestPixels;
        const QSize size(std::max(1, int(std::lround(bitmap.width() * factor))),
            std::max(1, int(std::lround(bitmap.height() * factor))));
        bitmap = bitmap.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    }
    // Logical size: the picture's own proportions with a longest side of L.
    const double logicalLongest = longestEdgePoints > 0 ? longestEdgePoints : longestPoints;
    bitmap.setDevicePixelRatio(std::max(bitmap.width(), bitmap.height()) / logicalLongest);
    return bitmap;
}

QImage CursorGlyph::vectorRaster(CursorLook look, double pointSize, double scale)
{
    const int n = std::max(16, int(std::lround(pointSize * scale)));
    QImage image(n, n, QImage::Format_ARGB32_Premultiplied);
    if (image.isNull())
        return image;
    image.fill(Qt::transparent);
    {
        QPainter painter(&image);
        painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
        if (look == CursorLook::ring) {
            const double size = 0.72 * n;
            painter.save();
            painter.fillPath(ringArea(QPointF(n / 2.0, n / 2.0), size, nullptr), QColor(255, 255, 255, 107));
            painter.restore();
            strokeRing(painter, QPointF(n / 2.0, n / 2.0), size);
        } else {
            painter.scale(n / 32.0, n / 32.0);
            fillAndStroke(painter, glyphInfo(look));
        }
    }
    if (pointSize > 0)
        image.setDevicePixelRatio(n / pointSize);
    return image;
}

QImage CursorGlyph::lookPreview(CursorLook look, double longestEdgePoints, double pixelScale)
{
    if (const auto picture = sourceImage(look))
        return displaySizedBitmap(*picture, longestEdgePoints, pixelScale);
    return vectorRaster(look, longestEdgePoints, pixelScale);
}

} // namespace velotrine
