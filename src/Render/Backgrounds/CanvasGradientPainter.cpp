#include "Render/Backgrounds/CanvasGradientPainter.h"

#include "Core/Models/ColorHex.h"
#include "Core/Utilities/LruCache.h"
#include "Core/Utilities/NumberText.h"
#include "Render/Backgrounds/GradientRaster.h"
#include "Render/Frame/FrameCaches.h"

#include <QLinearGradient>
#include <QRadialGradient>
#include <QtConcurrent/QtConcurrentMap>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numeric>
#include <string>
#include <vector>

namespace velotrine::CanvasGradientPainter {

using namespace GradientRaster;

namespace {

// QGradient keeps one stop per location; nudge repeated locations apart so a hard edge
// between two stops at one place survives.
QGradientStops gradientStops(const QList<std::pair<QColor, double>>& colors)
{
    constexpr double kApart = 1e-6;
    QGradientStops stops;
    for (const auto& [color, location] : colors) {
        double at = location;
        if (!stops.isEmpty())
            at = std::max(at, stops.back().first + kApart);
        stops.append({ at, color });
    }
    for (qsizetype i = stops.size() - 1; i >= 0; --i) {
        const double ceiling = i == stops.size() - 1 ? 1.0 : stops[i + 1].first - kApart;
        stops[i].first = std::clamp(std::min(stops[i].first, ceiling), 0.0, 1.0);
    }
    return stops;
}

QList<std::pair<QColor, double>> exportStops(const QList<CanvasGradientStop>& sorted)
{
    QList<std::pair<QColor, double>> colors;
    for (const CanvasGradientStop& stop : sorted) {
        if (const auto color = ColorHex::nsColor(stop.colorHex))
            colors.append({ *color, stop.location });
    }
    return colors;
}

void fillGradient(
    QPainter& painter, QGradient gradient, const QList<std::pair<QColor, double>>& colors, const QSizeF& size)
{
    gradient.setSpread(QGradient::PadSpread);
    gradient.setInterpolationMode(QGradient::ComponentInterpolation);
    gradient.setStops(gradientStops(colors));
    painter.fillRect(QRectF(QPointF(0, 0), size), gradient);
}

std::string backgroundKey(const CanvasGradientSpec& spec, const QSize& size, GradientLook look, bool showGrain)
{
    std::string key = look == GradientLook::exported ? "x|" : "s|";
    key += integerText(size.width()) + "x" + integerText(size.height()) + "|" + (showGrain ? "g|" : "-|");
    key += enumName(spec.kind).toStdString() + "|" + shortestText(spec.angle) + "|" + shortestText(spec.grain) + "|";
    key += spec.meshBaseHex.toStdString() + "|";
    for (const CanvasGradientStop& stop : spec.sortedStops())
        key += stop.colorHex.toStdString() + ":" + shortestText(stop.location) + ",";
    key += "|";
    for (const CanvasMeshPoint& point : spec.meshPoints) {
        key += point.colorHex.toStdString() + ":" + shortestText(point.x) + ":" + shortestText(point.y) + ":"
            + shortestText(point.radius) + ":" + shortestText(point.intensity) + ",";
    }
    return key;
}

LruCache<std::string, QImage>& backgroundCache()
{
    return ExportFrameRenderer::FrameCacheScope::caches().kept<LruCache<std::string, QImage>>(
        ExportFrameRenderer::KeptCacheKind::gradients, 32);
}

} // namespace

int grainSpeckCount(const QSizeF& size, double amount, GradientLook look)
{
    const GrainConstants& c = grainConstants(look);
    const double clamped = std::isnan(amount) ? 0.0 : std::clamp(amount, 0.0, 1.0);
    const double wanted = size.width() * size.height() * c.specksPerPixel * clamped;
    if (!(wanted >= 1))
        return 0;
    return int(std::min(wanted, double(c.maximumSpecks)));
}

void drawGrain(QPainter& painter, const QSizeF& size, double amount, GradientLook look)
{
    const double speckSize = grainConstants(look).speckSize;
    painter.save();
    painter.setCompositionMode(QPainter::CompositionMode_Overlay);
    painter.setRenderHint(QPainter::Antialiasing, true);
    for (const Speck& speck : specks(size, amount, look)) {
        QColor color = speck.black ? QColor(0, 0, 0) : QColor(255, 255, 255);
        color.setAlphaF(float(speck.alpha));
        painter.fillRect(QRectF(speck.x, speck.y, speckSize, speckSize), color);
    }
    painter.restore();
}

void applyGrain(QImage& image, double amount, GradientLook look)
{
    if (image.format() != QImage::Format_ARGB32_Premultiplied && image.format() != QImage::Format_RGB32)
        image.convertTo(QImage::Format_ARGB32_Premultiplied);
    const GrainRows rows(
        specks(QSizeF(image.size()), amount, look), image.width(), image.height(), grainConstants(look).speckSize);
    for (int y = 0; y < image.height(); ++y)
        rows.apply(y, reinterpret_cast<QRgb*>(image.scanLine(y)));
}

QImage renderMesh(const CanvasGradientSpec& spec, const QSize& size, GradientLook look, bool withGrain)
{
    if (size.isEmpty())
        return {};
    const QColor base = colorOrBlack(spec.meshBaseHex, look);
    const bool opaque = base.alpha() == 255;
    QImage image(size, opaque ? QImage::Format_RGB32 : QImage::Format_ARGB32_Premultiplied);
    const std::vector<Blob> blobs = meshBlobs(spec, size, look);
    const float baseAlpha = float(base.alphaF());
    const float basePixel[4] = { float(base.redF()) * baseAlpha, float(base.greenF()) * baseAlpha,
        float(base.blueF()) * baseAlpha, baseAlpha };
    const bool grain = withGrain && spec.grain > grainConstants(look).threshold;
    const GrainRows grainRows(grain ? specks(QSizeF(size), spec.grain, look) : std::vector<Speck>(), size.width(),
        size.height(), grainConstants(look).speckSize);

    // Bands of rows in parallel; the calling thread takes bands too, so a caller that is
    // itself a pool thread never waits on a full pool.
    constexpr int kRowsPerBand = 8;
    std::vector<int> bands((size.height() + kRowsPerBand - 1) / kRowsPerBand);
    std::iota(bands.begin(), bands.end(), 0);
    const int width = size.width();
    uchar* const bits = image.bits();
    const qsizetype bytesPerLine = image.bytesPerLine();
    QtConcurrent::blockingMap(bands, [&](int band) {
        const int y0 = band * kRowsPerBand;
        const int y1 = std::min(size.height(), y0 + kRowsPerBand);
        for (int y = y0; y < y1; ++y) {
            QRgb* out = reinterpret_cast<QRgb*>(bits + y * bytesPerLine);
            renderRow(out, width, float(y) + 0.5f, blobs, basePixel, opaque);
            grainRows.apply(y, out);
        }
    });
    return image;
}

void drawAxisGradient(QPainter& painter, const CanvasGradientSpec& spec, const QSizeF& size, GradientLook look)
{
    if (spec.kind == CanvasGradientSpec::Kind::mesh)
        return;
    const QRectF area(QPointF(0, 0), size);
    const double w = size.width();
    const double h = size.height();
    const bool linear = spec.kind == CanvasGradientSpec::Kind::linear;
    const double theta = spec.angle * M_PI / 180;

    QList<std::pair<QColor, double>> colors;
    if (look == GradientLook::exported) {
        const QList<CanvasGradientStop> sorted = spec.sortedStops();
        if (sorted.size() < 2) {
            painter.fillRect(
                area, colorOrBlack(sorted.isEmpty() ? QStringLiteral("#1C1C1E") : sorted[0].colorHex, look));
            return;
        }
        colors = exportStops(sorted);
        if (colors.isEmpty()) {
            painter.fillRect(area, colorOrBlack(sorted[0].colorHex, look));
            return;
        }
        if (linear) {
            const double half = std::max(w, h) / 2;
            fillGradient(painter,
                QLinearGradient(w / 2 - std::cos(theta) * half, h / 2 + std::sin(theta) * half,
                    w / 2 + std::cos(theta) * half, h / 2 - std::sin(theta) * half),
                colors, size);
            return;
        }
    } else {
        colors = spec.viewStops();
        if (colors.size() < 2) {
            painter.fillRect(area, colors.isEmpty() ? colorOrBlack(spec.meshBaseHex, look) : colors[0].first);
            return;
        }
        if (linear) {
            // Unit points of the view's own width and height: 0 degrees runs edge to edge.
            fillGradient(painter,
                QLinearGradient((0.5 - std::cos(theta) / 2) * w, (0.5 + std::sin(theta) / 2) * h,
                    (0.5 + std::cos(theta) / 2) * w, (0.5 - std::sin(theta) / 2) * h),
                colors, size);
            return;
        }
    }
    fillGradient(painter, QRadialGradient(QPointF(w / 2, h / 2), std::max(w, h) * 0.72), colors, size);
}

void draw(QPainter& painter, const CanvasGradientSpec& spec, const QSizeF& size, GradientLook look, bool showGrain)
{
    if (spec.kind != CanvasGradientSpec::Kind::mesh) {
        drawAxisGradient(painter, spec, size, look);
        return;
    }
    const QSize pixels(int(std::ceil(size.width())), int(std::ceil(size.height())));
    // The mesh is composited in its own layer and then laid over the destination; grain
    // therefore overlays the mesh itself, which is what it does on every opaque base.
    const QImage mesh = renderMesh(spec, pixels, look, look == GradientLook::exported || showGrain);
    if (mesh.isNull())
        return;
    painter.drawImage(QRectF(QPointF(0, 0), size), mesh, QRectF(QPointF(0, 0), size));
}

QImage cachedBackground(const CanvasGradientSpec& spec, const QSize& size, GradientLook look, bool showGrain)
{
    if (size.isEmpty())
        return {};
    const bool grain = look == GradientLook::exported || showGrain;
    const std::string key = backgroundKey(spec, size, look, grain);
    if (auto hit = backgroundCache().get(key))
        return *hit;
    QImage image;
    if (spec.kind == CanvasGradientSpec::Kind::mesh) {
        image = renderMesh(spec, size, look, grain);
    } else {
        image = QImage(size, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        drawAxisGradient(painter, spec, QSizeF(size), look);
    }
    // Frames drawn at once may each have made it: they all name their underlays by the one kept.
    return backgroundCache().insertOrKept(key, image, std::size_t(image.sizeInBytes()));
}

void clearBackgroundCache() { backgroundCache().clear(); }

} // namespace velotrine::CanvasGradientPainter
