#include "Features/Recording/RecordBar/RecordBarSpinner.h"

#include "App/DesignSystem/VelotrineChromeContext.h"

#include <QPainter>

namespace velotrine {

namespace {

constexpr int kSpokes = 12;

} // namespace

RecordBarSpinner::RecordBarSpinner(int side, QWidget* parent)
    : QWidget(parent)
    , m_side(side)
{
    setFixedSize(side, side);
    m_timer.setInterval(80);
    connect(&m_timer, &QTimer::timeout, this, [this] {
        m_step = (m_step + 1) % kSpokes;
        update();
    });
}

void RecordBarSpinner::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    m_timer.start();
}

void RecordBarSpinner::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    m_timer.stop();
}

void RecordBarSpinner::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.translate(width() / 2.0, height() / 2.0);
    const double outer = m_side / 2.0;
    const QColor ink = VelotrineChromeContext::palette().secondaryLabel;
    QPen pen(ink, std::max(1.5, m_side / 9.0), Qt::SolidLine, Qt::RoundCap);
    for (int i = 0; i < kSpokes; ++i) {
        // The spoke at the current step is darkest; the ones behind it fade out.
        const int age = (m_step - i + kSpokes) % kSpokes;
        QColor color = ink;
        color.setAlphaF(ink.alphaF() * (1.0 - 0.75 * age / double(kSpokes - 1)));
        pen.setColor(color);
        painter.setPen(pen);
        painter.save();
        painter.rotate(i * 360.0 / kSpokes);
        painter.drawLine(QPointF(0, -outer * 0.45), QPointF(0, -outer * 0.9));
        painter.restore();
    }
}

} // namespace velotrine
