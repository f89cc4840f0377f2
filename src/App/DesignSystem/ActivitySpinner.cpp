#include "App/DesignSystem/ActivitySpinner.h"

#include "App/DesignSystem/VelotrineChromeContext.h"

#include <QPainter>

namespace velotrine {

ActivitySpinner::ActivitySpinner(int side, QWidget* parent)
    : QWidget(parent)
    , m_side(side)
{
    setFixedSize(side, side);
    m_timer.setInterval(kStepMs);
    connect(&m_timer, &QTimer::timeout, this, [this] {
        m_step = (m_step + 1) % kSpokes;
        update();
    });
}

void ActivitySpinner::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    m_timer.start();
}

void ActivitySpinner::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    m_timer.stop();
}

void ActivitySpinner::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    paintSpokes(painter, QRectF(rect()), m_step);
}

void ActivitySpinner::paintSpokes(QPainter& painter, const QRectF& box, int step)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.translate(box.center());
    const double side = std::min(box.width(), box.height());
    const double outer = side / 2.0;
    const QColor ink = VelotrineChromeContext::palette().secondaryLabel;
    QPen pen(ink, std::max(1.5, side / 9.0), Qt::SolidLine, Qt::RoundCap);
    for (int i = 0; i < kSpokes; ++i) {
        // The spoke at the current step is darkest; the ones behind it fade out.
        const int age = (step - i + kSpokes) % kSpokes;
        QColor color = ink;
        color.setAlphaF(ink.alphaF() * (1.0 - 0.75 * age / double(kSpokes - 1)));
        pen.setColor(color);
        painter.setPen(pen);
        painter.save();
        painter.rotate(i * 360.0 / kSpokes);
        painter.drawLine(QPointF(0, -outer * 0.45), QPointF(0, -outer * 0.9));
        painter.restore();
    }
    painter.restore();
}

} // namespace velotrine

#include "moc_ActivitySpinner.cpp"
