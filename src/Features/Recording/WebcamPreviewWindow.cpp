#include "Features/Recording/WebcamPreviewWindow.h"

#include "App/Services/WindowSystem.h"

#include "Platform/Capture/Camera/CameraPreviewFeed.h"
#include "Platform/Capture/X11/X11PanelWindow.h"

#include <QGuiApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QRegion>

#include <algorithm>

namespace velotrine {

namespace {

constexpr double kRingWidth = 2.0;
const QColor kRingColour(255, 255, 255, int(0.85 * 255 + 0.5));

} // namespace

WebcamPreviewWindow::WebcamPreviewWindow()
    : QWidget(nullptr, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::WindowDoesNotAcceptFocus)
    , m_composited(x11panel::hasCompositingManager())
{
    setObjectName(QLatin1String(WindowSystem::webcamPreviewName));
    setWindowTitle(QStringLiteral("Zephyrcut Webcam"));
    setAttribute(Qt::WA_ShowWithoutActivating);
    setAttribute(Qt::WA_TranslucentBackground, m_composited);
    setAttribute(Qt::WA_OpaquePaintEvent, !m_composited);
    setFocusPolicy(Qt::NoFocus);
    setFixedSize(kSide, kSide);
    updateShape();
}

WebcamPreviewWindow::~WebcamPreviewWindow() { detach(); }

void WebcamPreviewWindow::attach(std::shared_ptr<CameraPreviewFeed> feed, bool mirrored)
{
    detach();
    m_feed = std::move(feed);
    m_mirrored = mirrored;
    if (m_feed) {
        std::shared_ptr<std::atomic<bool>> queued = m_repaintQueued;
        // detach() runs before this window is gone, so the feed never calls a dead window.
        m_feed->setListener([this, queued] {
            if (queued->exchange(true))
                return;
            QMetaObject::invokeMethod(
                this,
                [this, queued] {
                    queued->store(false);
                    update();
                },
                Qt::QueuedConnection);
        });
    }
    update();
}

void WebcamPreviewWindow::detach()
{
    if (m_feed)
        m_feed->setListener({});
    m_feed.reset();
}

void WebcamPreviewWindow::paintPreview(QPainter& painter, const QRectF& bounds) const
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    QPainterPath circle;
    const double inset = kRingWidth / 2;
    const QRectF ring = bounds.adjusted(inset, inset, -inset, -inset);
    circle.addEllipse(ring);
    painter.setClipPath(circle);
    painter.fillRect(bounds, Qt::black);

    const QImage picture = m_feed ? m_feed->latest() : QImage();
    if (!picture.isNull()) {
        // Fill the circle, cropping the longer side.
        const double scale = std::max(bounds.width() / picture.width(), bounds.height() / picture.height());
        const QSizeF drawn(picture.width() * scale, picture.height() * scale);
        QRectF target(
            QPointF(bounds.center().x() - drawn.width() / 2, bounds.center().y() - drawn.height() / 2), drawn);
        if (m_mirrored) {
            painter.translate(bounds.center().x() * 2, 0);
            painter.scale(-1, 1);
        }
        painter.drawImage(target, picture);
    }
    painter.restore();

    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(kRingColour, kRingWidth));
    painter.setBrush(Qt::NoBrush);
    painter.drawEllipse(ring);
    painter.restore();
}

void WebcamPreviewWindow::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    if (!m_composited)
        painter.fillRect(rect(), Qt::black); // outside the mask anyway
    else
        painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    paintPreview(painter, QRectF(rect()));
}

void WebcamPreviewWindow::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    updateShape();
}

void WebcamPreviewWindow::updateShape()
{
    if (m_composited)
        clearMask();
    else
        setMask(QRegion(rect(), QRegion::Ellipse));
}

void WebcamPreviewWindow::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        m_dragOffset = event->globalPosition().toPoint() - frameGeometry().topLeft();
}

void WebcamPreviewWindow::mouseMoveEvent(QMouseEvent* event)
{
    if (event->buttons() & Qt::LeftButton)
        move(event->globalPosition().toPoint() - m_dragOffset);
}

} // namespace velotrine

#include "moc_WebcamPreviewWindow.cpp"
