#include "Features/Export/Sheet/WhiteSpinner.h"

#include <QPainter>
#include <QPen>

namespace velotrine {

WhiteSpinner::WhiteSpinner(QWidget* parent)
    : QWidget(parent)
{
    startTimer(80);
}

void WhiteSpinner::timerEvent(QTimerEvent*)
{
    m_phase = (m_phase + 1) % 12;
    update();
}

void WhiteSpinner::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), Qt::black);
    p.setRenderHint(QPainter::Antialiasing);
    p.translate(rect().center());
    for (int i = 0; i < 12; ++i) {
        QColor spoke(Qt::white);
        spoke.setAlphaF(0.25 + 0.75 * ((12 + i - m_phase) % 12) / 12.0);
        p.setPen(QPen(spoke, 3, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(0, -9), QPointF(0, -16));
        p.rotate(30);
    }
}

} // namespace velotrine

#include "moc_WhiteSpinner.cpp"
