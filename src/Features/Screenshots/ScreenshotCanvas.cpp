#include "Features/Screenshots/ScreenshotCanvas.h"

#include "App/DesignSystem/VelotrineChromeContext.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>

namespace velotrine {

namespace {

constexpr qreal kCanvasRadius = 8;

} // namespace

ScreenshotCanvas::ScreenshotCanvas(QWidget* parent)
    : QWidget(parent)
{
}

QSizeF ScreenshotCanvas::imagePoints(const QImage& image)
{
    if (image.isNull())
        return {};
    return QSizeF(image.width(), image.height()) / image.devicePixelRatio();
}

QSizeF ScreenshotCanvas::fittedSize(const QSizeF& imagePoints, const QSizeF& area)
{
    const double width = std::max(1.0, imagePoints.width());
    const double height = std::max(1.0, imagePoints.height());
    const double scale = std::min({ 1.0, area.width() / width, area.height() / height });
    return QSizeF(width * std::max(0.0, scale), height * std::max(0.0, scale));
}

void ScreenshotCanvas::setImage(const QImage& image)
{
    m_image = image;
    update();
}

void ScreenshotCanvas::paintPicture(QPainter& painter)
{
    const QRectF bounds(rect());
    QPainterPath clip;
    clip.addRoundedRect(bounds, kCanvasRadius, kCanvasRadius);
    if (!m_image.isNull() && !bounds.isEmpty()) {
        const qreal ratio = devicePixelRatioF();
        if (m_pixmapKey != m_image.cacheKey() || m_pixmapSize != size() || m_pixmapRatio != ratio) {
            const QSize pixels = (QSizeF(size()) * ratio).toSize().expandedTo(QSize(1, 1));
            m_pixmap = QPixmap::fromImage(m_image.scaled(pixels, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
            m_pixmap.setDevicePixelRatio(ratio);
            m_pixmapKey = m_image.cacheKey();
            m_pixmapSize = size();
            m_pixmapRatio = ratio;
            ++m_pixmapBuilds;
        }
        painter.save();
        painter.setClipPath(clip);
        painter.drawPixmap(QPointF(0, 0), m_pixmap);
        painter.restore();
    }
}

void ScreenshotCanvas::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    paintPicture(painter);
    painter.setPen(QPen(VelotrineChromeContext::palette().hairline, 1));
    painter.setBrush(Qt::NoBrush);
    painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), kCanvasRadius, kCanvasRadius);
}

} // namespace velotrine

#include "moc_ScreenshotCanvas.cpp"
