#include "App/DesignSystem/SplitGrip.h"

#include "App/DesignSystem/EditorChromeInteraction.h"
#include "App/DesignSystem/VelotrineChromeContext.h"

#include <QMouseEvent>
#include <QPainter>

namespace velotrine {

SplitGrip::SplitGrip(Qt::Orientation axis, QWidget* parent)
    : QWidget(parent)
    , m_axis(axis)
{
    setCursor(axis == Qt::Horizontal ? Qt::SizeHorCursor : Qt::SizeVerCursor);
    setToolTip(axis == Qt::Horizontal ? QStringLiteral("Drag to resize") : QStringLiteral("Drag to resize timeline"));
    setAttribute(Qt::WA_Hover);
    connect(&VelotrineChromeContext::instance(), &VelotrineChromeContext::changed, this, qOverload<>(&QWidget::update));
}

void SplitGrip::setHovering(bool hovering)
{
    if (m_hovering != hovering) {
        m_hovering = hovering;
        update();
    }
}

void SplitGrip::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    m_dragOrigin = window()->mapFromGlobal(event->globalPosition());
    setHovering(true);
    event->accept();
}

void SplitGrip::mouseMoveEvent(QMouseEvent* event)
{
    if (!m_dragOrigin)
        return;
    const QPointF location = window()->mapFromGlobal(event->globalPosition());
    const qreal translation
        = m_axis == Qt::Horizontal ? location.x() - m_dragOrigin->x() : location.y() - m_dragOrigin->y();
    if (!m_dragging) {
        m_dragging = true;
        update();
    }
    EditorChromeInteraction::isDraggingSplit = true;
    emit dragged(translation);
}

void SplitGrip::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton || !m_dragOrigin)
        return;
    m_dragOrigin.reset();
    m_dragging = false;
    m_hovering = false;
    EditorChromeInteraction::isDraggingSplit = false;
    update();
    emit dragEnded();
}

void SplitGrip::enterEvent(QEnterEvent*) { setHovering(true); }

void SplitGrip::leaveEvent(QEvent*)
{
    if (!m_dragOrigin)
        setHovering(false);
}

void SplitGrip::paintEvent(QPaintEvent*)
{
    const VelotrinePalette& palette = VelotrineChromeContext::palette();
    QPainter painter(this);
    if (isActive())
        painter.fillRect(rect(), withOpacity(VelotrineChromeContext::primaryLabel(), 0.06));
    const qreal thickness = isActive() ? 3 : 1;
    const QColor line = isActive() ? withOpacity(palette.brandAccent, 0.7) : palette.hairline;
    const QRectF bar = m_axis == Qt::Horizontal ? QRectF((width() - thickness) / 2, 0, thickness, height())
                                                : QRectF(0, (height() - thickness) / 2, width(), thickness);
    painter.fillRect(bar, line);
}

} // namespace velotrine

#include "moc_SplitGrip.cpp"
