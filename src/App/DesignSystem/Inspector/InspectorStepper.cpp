#include "App/DesignSystem/Inspector/InspectorStepper.h"

#include "App/DesignSystem/Inspector/InspectorDragPair.h"
#include "App/DesignSystem/VelotrineChromeContext.h"
#include "Core/UI/VelotrineTheme.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace velotrine {

InspectorStepper::InspectorStepper(double lower, double upper, double step, QWidget* parent)
    : QWidget(parent)
    , m_lower(lower)
    , m_upper(upper > lower ? upper : lower)
    , m_step(step > 0 ? step : 1)
    , m_drag(new InspectorDragPair(this))
{
    setFocusPolicy(Qt::TabFocus);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    m_repeat.setSingleShot(false);
    connect(&m_repeat, &QTimer::timeout, this, [this] {
        m_repeat.setInterval(kRepeatMs);
        stepBy(m_heldDirection);
    });
    connect(m_drag, &InspectorDragPair::started, this, &InspectorStepper::dragStarted);
    connect(m_drag, &InspectorDragPair::finished, this, [this] {
        m_repeat.stop();
        m_heldDirection = 0;
        update();
        emit dragFinished();
    });
    connect(&VelotrineChromeContext::instance(), &VelotrineChromeContext::changed, this, [this] { update(); });
}

InspectorStepper::~InspectorStepper() { finishDrag(); }

void InspectorStepper::setValue(double value)
{
    if (!std::isfinite(value) || value == m_value)
        return;
    m_value = value;
    update();
}

bool InspectorStepper::isDragging() const { return m_drag->isActive(); }

void InspectorStepper::finishDrag() { m_drag->finish(); }

bool InspectorStepper::canStep(int direction) const
{
    // A value stored outside the range (a hand-edited file) steps into it, never against
    // the press: "up" from above the top would lower it.
    return (direction > 0 && m_value < m_upper) || (direction < 0 && m_value > m_lower);
}

void InspectorStepper::stepBy(int direction)
{
    if (!canStep(direction))
        return;
    const double next = std::clamp(m_value + direction * m_step, m_lower, m_upper);
    if (next == m_value)
        return;
    // Shown at once, so a repeat steps on from here even before the caller answers.
    m_value = next;
    update();
    emit valueEdited(next);
}

void InspectorStepper::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton || !isEnabled()) {
        QWidget::mousePressEvent(event);
        return;
    }
    m_heldDirection = event->position().y() < height() / 2.0 ? 1 : -1;
    m_drag->begin();
    stepBy(m_heldDirection);
    m_repeat.start(kFirstRepeatMs);
    update();
}

void InspectorStepper::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        m_drag->finish();
    QWidget::mouseReleaseEvent(event);
}

void InspectorStepper::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Up || event->key() == Qt::Key_Down) {
        stepBy(event->key() == Qt::Key_Up ? 1 : -1);
        return;
    }
    QWidget::keyPressEvent(event);
}

void InspectorStepper::paintEvent(QPaintEvent*)
{
    const VelotrinePalette& palette = VelotrineChromeContext::palette();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    painter.setPen(QPen(palette.controlBorder, VelotrineTheme::kBorderWidth));
    painter.setBrush(palette.controlFill);
    painter.drawRoundedRect(box, VelotrineTheme::kAspectLockCornerRadius, VelotrineTheme::kAspectLockCornerRadius);
    if (m_heldDirection != 0) {
        QRectF half = box;
        half.setHeight(box.height() / 2);
        if (m_heldDirection < 0)
            half.moveTop(box.center().y());
        painter.setPen(Qt::NoPen);
        painter.setBrush(withOpacity(palette.controlChrome, 0.35));
        painter.save();
        QPainterPath clip;
        clip.addRoundedRect(box, VelotrineTheme::kAspectLockCornerRadius, VelotrineTheme::kAspectLockCornerRadius);
        painter.setClipPath(clip);
        painter.drawRect(half);
        painter.restore();
    }
    painter.setPen(QPen(palette.hairline, 1));
    painter.drawLine(QPointF(box.left() + 2, box.center().y()), QPointF(box.right() - 2, box.center().y()));
    const qreal cx = box.center().x();
    const qreal quarter = box.height() / 4;
    const qreal w = std::min<qreal>(3, box.width() / 4);
    for (int direction : { 1, -1 }) {
        const bool open = isEnabled() && canStep(direction);
        const QColor arrow = open ? palette.secondaryLabel : withOpacity(palette.secondaryLabel, 0.45);
        painter.setPen(QPen(arrow, 1.3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        const qreal cy = box.center().y() - direction * quarter;
        const qreal tip = cy - direction * 1.5;
        const qreal base = cy + direction * 1.5;
        const QPointF points[] = { { cx - w, base }, { cx, tip }, { cx + w, base } };
        painter.drawPolyline(points, 3);
    }
}

} // namespace velotrine

#include "moc_InspectorStepper.cpp"
