#include "Features/Timeline/VideoClipTimelineChrome.h"

#include "Features/MediaPreviews/WaveformCanvas.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

namespace velotrine {

namespace {

constexpr double kStripOpacity = 0.95;
constexpr double kDimmedOpacity = 0.72;
constexpr double kMutedWaveformOpacity = 0.28;
constexpr double kWaveformOpacity = 0.45;
// The platform's standard grey.
const QColor kMutedWaveformGrey(142, 142, 147);

QColor withAlpha(QColor color, double alpha)
{
    color.setAlphaF(float(alpha * color.alphaF()));
    return color;
}

} // namespace

QRectF VideoClipTimelineChrome::endsRect(const QRectF& rect)
{
    const double endsHeight = std::max(rect.height() - kStripHeight, 1.0);
    // The strip and the ends form one column centred on the block.
    const double top = rect.top() + (rect.height() - (kStripHeight + endsHeight)) / 2;
    return QRectF(rect.left(), top + kStripHeight, rect.width(), endsHeight);
}

QRectF VideoClipTimelineChrome::waveformRect(const QRectF& rect) { return rect.adjusted(2, 5, -2, -2); }

QColor VideoClipTimelineChrome::stripColor(const QColor& accent) { return withAlpha(accent, kStripOpacity); }

QColor VideoClipTimelineChrome::waveformFill(bool muted)
{
    return muted ? withAlpha(kMutedWaveformGrey, kMutedWaveformOpacity) : withAlpha(Qt::white, kWaveformOpacity);
}

void VideoClipTimelineChrome::paint(QPainter& painter, const QRectF& rect) const
{
    if (rect.width() <= 0 || rect.height() <= 0)
        return;
    if (!dimmed)
        return paintLayers(painter, rect);
    // Faded as a whole, so overlapping parts do not show through each other.
    const qreal ratio = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
    QImage layer(QSize(int(std::ceil(rect.width() * ratio)), int(std::ceil(rect.height() * ratio))),
        QImage::Format_ARGB32_Premultiplied);
    if (layer.isNull())
        return;
    layer.setDevicePixelRatio(ratio);
    layer.fill(Qt::transparent);
    {
        QPainter inner(&layer);
        paintLayers(inner, QRectF(QPointF(0, 0), rect.size()));
    }
    painter.save();
    painter.setOpacity(painter.opacity() * kDimmedOpacity);
    painter.drawImage(rect.topLeft(), layer);
    painter.restore();
}

void VideoClipTimelineChrome::paintLayers(QPainter& painter, const QRectF& rect) const
{
    const QRectF ends = endsRect(rect);
    painter.fillRect(QRectF(rect.left(), ends.top() - kStripHeight, rect.width(), kStripHeight), stripColor(accent));
    FilmstripEnds { first, last, cropOverlay }.paint(painter, ends);
    if (waveformSamples.empty())
        return;
    WaveformCanvas { waveformSamples, waveformFill(waveformMuted), waveformAmplitude, waveformRevision,
        kMaxWaveformColumns }
        .paint(painter, waveformRect(rect));
}

} // namespace velotrine
