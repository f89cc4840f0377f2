#include "Features/Screenshots/ScreenshotCanvasRow.h"

#include "App/DesignSystem/EmptyStateView.h"
#include "App/DesignSystem/VelotrineChromeContext.h"
#include "Features/Screenshots/ScreenshotCanvas.h"
#include "Features/Screenshots/ScreenshotCropBar.h"

#include <QPainter>
#include <QPainterPath>

namespace velotrine {

namespace {

constexpr qreal kShadowRadius = 16;
constexpr qreal kShadowOffsetY = 6;
constexpr qreal kShadowOpacity = 0.12;

} // namespace

ScreenshotCanvasRow::ScreenshotCanvasRow(ScreenshotCanvas* canvas, QWidget* parent)
    : QWidget(parent)
    , m_canvas(canvas)
    , m_empty(new EmptyStateView(
          QStringLiteral("No screenshot"), QStringLiteral("Capture a display or window to annotate."), {}, {}, this))
    , m_cropBar(new ScreenshotCropBar(this))
{
    m_canvas->setParent(this);
    m_empty->setIcon(Lucide::Icon::camera);
    m_canvas->setCropBar(m_cropBar);
    setMinimumSize(120, 90);
}

void ScreenshotCanvasRow::setImage(const QImage& image)
{
    m_canvas->setImage(image);
    placeCanvas();
    update();
}

void ScreenshotCanvasRow::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    placeCanvas();
}

void ScreenshotCanvasRow::placeCanvas()
{
    const bool hasImage = !m_canvas->image().isNull();
    m_empty->setVisible(!hasImage);
    m_canvas->setVisible(hasImage);
    m_empty->setGeometry(rect());
    if (!hasImage) {
        m_cropBar->hide();
        return;
    }
    const QSizeF fitted = ScreenshotCanvas::fittedSize(ScreenshotCanvas::imagePoints(m_canvas->image()), size());
    const QSize shown = fitted.toSize().expandedTo(QSize(1, 1));
    const QRect place(QPoint((width() - shown.width()) / 2, (height() - shown.height()) / 2), shown);
    if (place == m_canvas->geometry())
        return;
    m_canvas->setGeometry(place);
    emit canvasResized();
}

void ScreenshotCanvasRow::paintEvent(QPaintEvent*)
{
    const VelotrinePalette& palette = VelotrineChromeContext::palette();
    QPainter painter(this);
    painter.fillRect(rect(), withOpacity(palette.primaryLabel, 0.03));
    if (!m_canvas->isVisible())
        return;
    // A soft shadow: concentric rounded rings fading outwards, offset downwards.
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF canvas = QRectF(m_canvas->geometry()).translated(0, kShadowOffsetY);
    constexpr int kRings = 8;
    for (int ring = kRings; ring >= 1; --ring) {
        const qreal spread = kShadowRadius * ring / kRings;
        QPainterPath path;
        path.addRoundedRect(canvas.adjusted(-spread, -spread, spread, spread), 8 + spread, 8 + spread);
        painter.fillPath(path, QColor(0, 0, 0, int(255 * kShadowOpacity / kRings)));
    }
}

} // namespace velotrine

#include "moc_ScreenshotCanvasRow.cpp"
