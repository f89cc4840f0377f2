#include "Features/Recording/RecordBar/RecordBarDragHandle.h"

#include "App/DesignSystem/FastTooltip.h"
#include "App/DesignSystem/LucideIcon.h"
#include "App/DesignSystem/VelotrineChromeContext.h"
#include "Features/Recording/RecordBar/RecordBarStrings.h"

#include <QMouseEvent>
#include <QPainter>

namespace velotrine {

RecordBarDragHandle::RecordBarDragHandle(QWidget* parent)
    : QWidget(parent)
{
    setFixedSize(40, 28);
    setCursor(Qt::OpenHandCursor);
    FastTooltip::install(this, RecordBarStrings::dragToMove(), 0);
}

void RecordBarDragHandle::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF glyph(QRectF(rect()).center() - QPointF(6, 6), QSizeF(12, 12));
    LucideIcon::paint(painter, Lucide::Icon::menu, glyph, 2.4, VelotrineChromeContext::palette().secondaryLabel);
}

void RecordBarDragHandle::mousePressEvent(QMouseEvent* event)
{
    if (m_dragger.press(this, event))
        event->accept();
    else
        QWidget::mousePressEvent(event);
}

void RecordBarDragHandle::mouseMoveEvent(QMouseEvent* event) { m_dragger.move(this, event); }

void RecordBarDragHandle::mouseReleaseEvent(QMouseEvent*) { m_dragger.release(); }

} // namespace velotrine

#include "moc_RecordBarDragHandle.cpp"
