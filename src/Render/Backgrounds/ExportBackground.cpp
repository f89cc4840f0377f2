#include "Render/Backgrounds/ExportBackground.h"

#include "Core/Utilities/NumberText.h"
#include "Core/Utilities/PackagePath.h"
#include "Platform/Imaging/GaussianBlur.h"
#include "Render/Backgrounds/BackgroundMediaReads.h"
#include "Render/Backgrounds/BackgroundVideoLength.h"
#include "Render/Backgrounds/CanvasBackgroundPainter.h"
#include "Render/Backgrounds/CanvasGradientPainter.h"
#include "Render/Frame/FrameCaches.h"

#include <QFileInfo>

#include <array>
#include <cmath>

namespace velotrine::ExportFrameRenderer {

namespace {

// The regions between the rectangle's corners and its rounded outline (radii rx, ry).
std::array<QPainterPath, 4> cornerPaths(const QRectF& r, double rx, double ry)
{
    const auto corner = [&](QPointF tip, QPointF start, QRectF arcRect, double startAngle) {
        QPainterPath path;
        path.moveTo(tip);
        path.lineTo(start);
        path.arcTo(arcRect, startAngle, 90);
        path.closeSubpath();
        return path;
    };
    const double w = 2 * rx;
    const double h = 2 * ry;
    return {
        corner(r.topLeft(), QPointF(r.left() + rx, r.top()), QRectF(r.left(), r.top(), w, h), 90),
        corner(r.topRight(), QPointF(r.right(), r.top() + ry), QRectF(r.right() - w, r.top(), w, h), 0),
        corner(r.bottomRight(), QPointF(r.right() - rx, r.bottom()), QRectF(r.right() - w, r.bottom() - h, w, h), 270),
        corner(r.bottomLeft(), QPointF(r.left(), r.bottom() - ry), QRectF(r.left(), r.bottom() - h, w, h), 180),
    };
}

double normalisedBlur(double amount)
{
    if (std::isnan(amount) || amount >= 1)
        return 1;
    return amount;
}

// A picture blurred once per amount and kept beside the sharp one.
QImage blurredCached(FrameCache& cache, const QString& key, const QImage& picture, double amount)
{
    const QString blurKey = blurredBackgroundKey(key, amount);
    if (blurKey == key)
        return picture;
    if (std::optional<QImage> cached = cache.get(blurKey))
        return *cached;
    // The one kept, when frames drawn at once each blurred it: it names their underlays.
    const QImage blurred = blurBackgroundImage(picture, amount);
    return cache.insertOrKept(blurKey, blurred, imageCost(blurred));
}

} // namespace

QString backgroundImageKey(const std::optional<QString>& packageURL, const QString& relativePath)
{
    return scopedFrameCacheKey(packageURL, QStringLiteral("bgimg:") + relativePath);
}

long long backgroundVideoFrameIndex(double mediumTime, double sampleFrameRate)
{
    return std::llround(std::max(sampleFrameRate, 12.0) * mediumTime);
}

QString backgroundVideoFrameKey(const std::optional<QString>& packageURL, const QString& relativePath, long long index)
{
    return scopedFrameCacheKey(packageURL, QStringLiteral("bgvid:") + relativePath + u'@' + QString::number(index));
}

QString blurredBackgroundKey(const QString& key, double amount)
{
    const double blur = normalisedBlur(amount);
    if (blur <= 0.001)
        return key;
    return key + QStringLiteral("|blur=") + fixedQText(blur, 4);
}

double backgroundVideoTime(double time, double duration, bool loop)
{
    const auto modulo = [](double value, double period) {
        const double remainder = std::fmod(value, period);
        return remainder < 0 ? remainder + period : remainder;
    };
    if (duration >= 0.001)
        return loop ? modulo(time, duration) : std::min(std::max(duration - 0.001, 0.0), std::max(time, 0.0));
    return loop ? modulo(time, 0.001) : 0.0;
}

QImage blurBackgroundImage(const QImage& picture, double amount, double scale)
{
    const double blur = normalisedBlur(amount);
    if (blur <= 0.001 || picture.isNull())
        return picture;
    return gaussianBlurred(picture, 36 * blur * scale, EdgeMode::transparent);
}

namespace {

// The background medium's file when it is inside the package and there.
std::optional<QString> backgroundMediumFile(const ExportRenderSnapshot& snapshot)
{
    if (!snapshot.packageURL || !snapshot.backgroundMediaRelativePath)
        return std::nullopt;
    const std::optional<QString> path = resolvePackagePath(*snapshot.packageURL, *snapshot.backgroundMediaRelativePath);
    if (!path || !QFileInfo::exists(*path))
        return std::nullopt;
    return path;
}

} // namespace

std::optional<QImage> backgroundPicture(const CanvasSettings& canvas, double time, const ExportRenderSnapshot& snapshot,
    const std::function<void()>* pictureArrived, bool readAhead, QSizeF drawnSize)
{
    using Kind = CanvasSettings::BackgroundKind;
    const std::optional<QString> path = backgroundMediumFile(snapshot);
    if (!path)
        return std::nullopt;
    const QString& relative = *snapshot.backgroundMediaRelativePath;
    if (pictureArrived)
        return backgroundPictureLater(canvas, time, snapshot, *path, *pictureArrived, readAhead, drawnSize);

    if (canvas.backgroundKind == Kind::image || canvas.backgroundKind == Kind::wallpaper) {
        const QString key = backgroundImageKey(snapshot.packageURL, relative);
        const QString shownKey = blurredBackgroundKey(key, canvas.backgroundMediaBlur);
        FrameCache& cache = backgroundFrameCache();
        // The picture drawn is kept even when it is larger than the cache's share (a 4K
        // wallpaper in a 1080p export): read again, each frame would decode the file and
        // make a new underlay.
        if (std::optional<QImage> shown = cache.get(shownKey))
            return shown;
        std::optional<QImage> picture = shownKey == key ? std::nullopt : cache.get(key);
        if (!picture) {
            picture = stillImage(*path);
            if (!picture)
                return std::nullopt;
            if (shownKey != key)
                picture = cache.insertOrKept(key, *picture, imageCost(*picture));
        }
        if (shownKey != key)
            picture = blurBackgroundImage(*picture, canvas.backgroundMediaBlur);
        return cache.insertOrKeptInUse(shownKey, *picture, imageCost(*picture));
    }
    if (canvas.backgroundKind != Kind::video)
        return std::nullopt;

    const double mediumTime = backgroundVideoTime(
        time, backgroundVideoSeconds(*path, snapshot.backgroundMediaDuration), canvas.backgroundVideoLoop);
    const QString key = backgroundVideoFrameKey(
        snapshot.packageURL, relative, backgroundVideoFrameIndex(mediumTime, snapshot.sampleFrameRate));
    FrameCache& cache = videoOverlayFrameCache();
    std::optional<QImage> picture = cache.get(key);
    if (!picture) {
        picture = grabVideoFrame(*path, mediumTime, snapshot.packageURL);
        if (!picture)
            return std::nullopt;
        cache.insert(key, *picture, imageCost(*picture));
    }
    return blurredCached(cache, key, *picture, canvas.backgroundMediaBlur);
}

std::optional<QImage> backgroundVideoArea(const CanvasSettings& canvas, double time,
    const ExportRenderSnapshot& snapshot, const std::function<void()>& pictureArrived, bool readAhead, QSizeF size,
    GradientLook look)
{
    const std::optional<QString> path = backgroundMediumFile(snapshot);
    if (!path)
        return std::nullopt;
    return backgroundVideoAreaLater(canvas, time, snapshot, *path, pictureArrived, readAhead, size,
        CanvasBackgroundPainter::backgroundColour(canvas, look));
}

bool backgroundCoversFrame(const CanvasSettings& canvas, const QSizeF& size, GradientLook look)
{
    using Kind = CanvasSettings::BackgroundKind;
    switch (canvas.backgroundKind) {
    case Kind::solid:
    case Kind::blur:
        return CanvasBackgroundPainter::backgroundColour(canvas, look).alpha() == 255;
    case Kind::gradient:
        return CanvasBackgroundPainter::cornerRadius(canvas, size.height()) <= 0.5
            && CanvasGradientPainter::cachedBackground(
                   canvas.gradientSpec, QSize(int(std::ceil(size.width())), int(std::ceil(size.height()))), look)
                   .format()
            == QImage::Format_RGB32;
    default:
        return false;
    }
}

void drawBackground(
    QPainter& painter, const CanvasSettings& canvas, const QImage& media, const QSizeF& size, GradientLook look)
{
    CanvasBackgroundPainter::draw(painter, canvas, size, media, look);
}

void cutFrameCorners(QPainter& painter, const QRectF& frame, double radius)
{
    if (radius <= 0)
        return;
    painter.save();
    painter.resetTransform();
    painter.setClipping(false);
    painter.setOpacity(1);
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setCompositionMode(QPainter::CompositionMode_DestinationOut);
    for (const QPainterPath& corner : cornerPaths(frame, radius, radius))
        painter.fillPath(corner, QColor(0, 0, 0));
    painter.restore();
}

} // namespace velotrine::ExportFrameRenderer
