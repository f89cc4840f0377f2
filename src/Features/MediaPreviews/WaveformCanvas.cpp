#include "Features/MediaPreviews/WaveformCanvas.h"

#include "Core/Utilities/LruCache.h"
#include "Core/Utilities/NumberText.h"

#include <QHash>
#include <QImage>
#include <QPaintDevice>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace velotrine {

namespace {

constexpr double kQuietHalfHeight = 0.35;
constexpr double kFlatLineOpacity = 0.35;
constexpr double kMaxGain = 1.35;
constexpr double kHeightShare = 0.38;

// Painted rows keyed by everything that changes them, so an unchanged timeline repaints from
// images. Only the main thread paints; the cache takes its own lock all the same.
LruCache<QString, QImage>& paintedRows()
{
    static LruCache<QString, QImage> cache(1024, 32u << 20);
    return cache;
}

void fillBars(QPainter& painter, const std::vector<QRectF>& rects, QColor color)
{
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setPen(Qt::NoPen);
    painter.setBrush(color);
    // The bars never overlap, so one call fills them as one path would.
    painter.drawRects(rects.data(), int(rects.size()));
}

bool isWholePixel(double value) { return std::abs(value - std::round(value)) < 1e-9; }

} // namespace

int WaveformCanvas::columnCount(double width, int step, int maxColumns)
{
    const long long whole = (long long)std::ceil(width);
    const long long columns = whole / std::max(step, 1);
    return int(std::clamp<long long>(columns, 1, std::max(maxColumns, 32)));
}

QString WaveformCanvas::identity() const
{
    return revision + u'|' + shortestQText(amplitude) + u'|' + QString::number(samples.size()) + u'|'
        + QString::number(maxColumns);
}

std::vector<QRectF> WaveformCanvas::bars(double width, double height, bool* isFlatLine) const
{
    if (isFlatLine)
        *isFlatLine = false;
    if (samples.empty() || !(width > 1) || !(height > 1))
        return {};
    const double mid = height / 2;
    if (!(amplitude >= 0.02)) {
        if (isFlatLine)
            *isFlatLine = true;
        return { QRectF(0, mid - kQuietHalfHeight, width, 2 * kQuietHalfHeight) };
    }
    const double gain = std::min(amplitude, kMaxGain);
    const int columns = columnCount(width, 2, maxColumns);
    const double columnWidth = width / columns;
    const double barWidth = std::clamp(0.55 * columnWidth, 1.0, 1.25);
    const qsizetype n = qsizetype(samples.size());
    std::vector<QRectF> rects;
    rects.reserve(size_t(columns));
    for (int i = 0; i < columns; ++i) {
        const double t = columns == 1 ? 0.0 : std::clamp(double(i) / double(columns - 1), 0.0, 1.0);
        const double pos = t * double(n - 1);
        const qsizetype lo = qsizetype(pos);
        const qsizetype hi = std::min(lo + 1, n - 1);
        const double v = std::clamp(
            double(samples[size_t(lo)]) + double(samples[size_t(hi)] - samples[size_t(lo)]) * (pos - double(lo)), 0.0,
            1.0);
        const double e = std::pow(v, 1.15);
        const double half = e > 0.04 ? e * gain * kHeightShare * height : kQuietHalfHeight;
        rects.emplace_back(i * columnWidth, mid - half, barWidth, 2 * half);
    }
    return rects;
}

void WaveformCanvas::paint(QPainter& painter, const QRectF& rect) const
{
    bool flat = false;
    std::vector<QRectF> rects = bars(rect.width(), rect.height(), &flat);
    if (rects.empty())
        return;
    QColor color = fill;
    if (flat)
        color.setAlphaF(float(color.alphaF() * kFlatLineOpacity));
    const QTransform& transform = painter.deviceTransform();
    const QPointF origin = transform.map(rect.topLeft());
    const double ratio = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
    const bool cacheable = transform.type() <= QTransform::TxTranslate && isWholePixel(origin.x())
        && isWholePixel(origin.y()) && painter.opacity() >= 1.0
        && painter.compositionMode() == QPainter::CompositionMode_SourceOver;
    if (!cacheable) {
        painter.save();
        painter.translate(rect.topLeft());
        fillBars(painter, rects, color);
        painter.restore();
        return;
    }
    const QString key = identity() + u'|' + QString::number(rect.width()) + u'x' + QString::number(rect.height()) + u'@'
        + QString::number(ratio) + u'|' + QString::number(color.rgba64(), 16) + u'|'
        + QString::number(qHashBits(samples.data(), samples.size() * sizeof(float)), 16);
    std::optional<QImage> image = paintedRows().get(key);
    if (!image) {
        const QSize pixels(int(std::ceil(rect.width() * ratio)), int(std::ceil(rect.height() * ratio)));
        image = QImage(pixels, QImage::Format_ARGB32_Premultiplied);
        image->setDevicePixelRatio(ratio);
        image->fill(Qt::transparent);
        QPainter imagePainter(&*image);
        fillBars(imagePainter, rects, color);
        imagePainter.end();
        paintedRows().insert(key, *image, size_t(image->sizeInBytes()));
    }
    painter.drawImage(rect.topLeft(), *image);
}

} // namespace velotrine
