#include "Features/Export/Sheet/ExportButton.h"

#include "App/DesignSystem/LucideIcon.h"
#include "Core/UI/VelotrineBrand.h"
#include "Core/UI/VelotrineTheme.h"

#include <QPainter>
#include <QTimerEvent>

#include <cmath>

namespace velotrine {

namespace {

constexpr int kIconSize = 14;
constexpr int kGap = 6;

} // namespace

ExportButton::ExportButton(QWidget* parent)
    : VelotrineProminentButton(QString(), parent)
{
}

void ExportButton::setTitle(const QString& title)
{
    m_title = title;
    setText(m_busy ? QStringLiteral("Exporting\u2026") : title);
    updateGeometry();
    update();
}

void ExportButton::setBusy(bool busy)
{
    if (m_busy == busy)
        return;
    m_busy = busy;
    if (busy && !m_timer)
        m_timer = startTimer(80);
    if (!busy && m_timer) {
        killTimer(m_timer);
        m_timer = 0;
    }
    setTitle(m_title);
}

void ExportButton::timerEvent(QTimerEvent* event)
{
    if (event->timerId() != m_timer)
        return;
    m_phase = (m_phase + 1) % 12;
    update();
}

QSize ExportButton::sizeHint() const
{
    const QSize text = VelotrineProminentButton::sizeHint();
    return QSize(text.width() + kIconSize + kGap + 2, text.height());
}

void ExportButton::paintEvent(QPaintEvent*)
{
    const Look current = look(isEnabled(), isDown());
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF box(rect());
    p.setOpacity(current.background);
    p.setPen(Qt::NoPen);
    p.setBrush(VelotrineBrand::gradient(box));
    p.drawRoundedRect(box, 8, 8);
    p.setOpacity(current.label);
    const QColor ink = VelotrineTheme::onBrand();
    const int gap = m_busy ? 8 : kGap;
    const int textWidth = fontMetrics().horizontalAdvance(text());
    const qreal left = (width() - (kIconSize + gap + textWidth)) / 2.0;
    const QRectF icon(left, height() / 2.0 - kIconSize / 2.0, kIconSize, kIconSize);
    if (m_busy) {
        // Twelve spokes, the newest brightest.
        p.save();
        p.translate(icon.center());
        for (int i = 0; i < 12; ++i) {
            QColor spoke = ink;
            spoke.setAlphaF(0.25 + 0.75 * std::fmod(12 + i - m_phase, 12) / 12.0);
            p.setPen(QPen(spoke, 1.6, Qt::SolidLine, Qt::RoundCap));
            p.drawLine(QPointF(0, -3.5), QPointF(0, -6.5));
            p.rotate(30);
        }
        p.restore();
    } else {
        LucideIcon::paint(p, Lucide::Icon::share, icon, 2.2, ink);
    }
    p.setPen(ink);
    p.setFont(font());
    p.drawText(QRectF(icon.right() + gap, 0, textWidth + 1, height()), Qt::AlignVCenter | Qt::AlignLeft, text());
}

} // namespace velotrine

#include "moc_ExportButton.cpp"
