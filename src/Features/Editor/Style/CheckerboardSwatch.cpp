#include "Features/Editor/Style/CheckerboardSwatch.h"

#include <QPainter>
#include <QPainterPath>

namespace velotrine {

namespace {
constexpr qreal kCheckerSquare = 4;
}

CheckerboardSwatch::CheckerboardSwatch(qreal cornerRadius, QWidget* parent)
    : QWidget(parent)
    , m_cornerRadius(cornerRadius)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void CheckerboardSwatch::paint(QPainter& painter, const QRectF& rect, qreal cornerRadius)
{
    if (rect.width() <= 0 || rect.height() <= 0)
        return;
    painter.save();
    QPainterPath clip;
    clip.addRoundedRect(rect, cornerRadius, cornerRadius);
    painter.setClipPath(clip, Qt::IntersectClip);
    painter.setPen(Qt::NoPen);
    const QColor light(255, 255, 255, qRound(0.85 * 255));
    const QColor dark(0, 0, 0, qRound(0.18 * 255));
    int row = 0;
    for (qreal y = 0; y < rect.height(); y += kCheckerSquare, ++row) {
        int column = 0;
        for (qreal x = 0; x < rect.width(); x += kCheckerSquare, ++column) {
            painter.setBrush((row + column) % 2 == 0 ? light : dark);
            painter.drawRect(QRectF(rect.left() + x, rect.top() + y, kCheckerSquare, kCheckerSquare));
        }
    }
    painter.restore();
}

void CheckerboardSwatch::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    paint(painter, QRectF(rect()), m_cornerRadius);
}

} // namespace velotrine

#include "moc_CheckerboardSwatch.cpp"
