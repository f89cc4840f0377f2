#include "App/DesignSystem/Motion/CubicBezierHandle.h"

#include "App/DesignSystem/VelotrineChromeContext.h"

#include <QMouseEvent>
#include <QPainter>

#include <cmath>

namespace velotrine {

CubicBezierHandle::CubicBezierHandle(CubicBezierPlotGeometry::Handle which, QWidget* parent)
    : QWidget(parent)
    , m_which(which)
{
    setFixedSize(kDiameter, kDiameter);
    setAttribute(Qt::WA_TranslucentBackground);
    setCursor(Qt::OpenHandCursor);
    connect(&VelotrineChromeContext::instance(), &VelotrineChromeContext::changed, this, qOverload<>(&QWidget::update));
}

void CubicBezierHandle::placeAt(QPointF point)
{
    move(int(std::lround(point.x() - kDiameter / 2.0)), int(std::lround(point.y() - kDiameter / 2.0)));
}

void CubicBezierHandle::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF circle(rect());
    painter.setPen(Qt::NoPen);
    painter.setBrush(VelotrineChromeContext::palette().controlAccent);
    painter.drawEllipse(circle);
    painter.setPen(QPen(withOpacity(Qt::white, 0.9), 1));
    painter.setBrush(Qt::NoBrush);
    painter.drawEllipse(circle.adjusted(0.5, 0.5, -0.5, -0.5));
}

void CubicBezierHandle::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    m_dragging = true;
    setCursor(Qt::ClosedHandCursor);
    emit pressed(event->position());
}

void CubicBezierHandle::mouseMoveEvent(QMouseEvent* event)
{
    if (m_dragging)
        emit moved(event->position());
}

void CubicBezierHandle::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton || !m_dragging)
        return;
    m_dragging = false;
    setCursor(Qt::OpenHandCursor);
    emit released();
}

} // namespace velotrine

#include "moc_CubicBezierHandle.cpp"
