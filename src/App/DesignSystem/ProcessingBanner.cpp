#include "App/DesignSystem/ProcessingBanner.h"

#include "App/DesignSystem/VelotrineChromeContext.h"
#include "Core/UI/VelotrineTheme.h"

#include <QPainter>

#include <cmath>
#include <numbers>

namespace velotrine {

namespace {

constexpr int kSpinnerSize = 16;
constexpr int kSpokes = 12;

} // namespace

ProcessingBanner::ProcessingBanner(const QString& text, QWidget* parent)
    : QWidget(parent)
{
    setText(text);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    m_spin.setInterval(80);
    connect(&m_spin, &QTimer::timeout, this, [this] {
        m_phase = (m_phase + 1) % kSpokes;
        update();
    });
    connect(&VelotrineChromeContext::instance(), &VelotrineChromeContext::changed, this, qOverload<>(&QWidget::update));
}

void ProcessingBanner::setText(const QString& text)
{
    m_text = text;
    setAccessibleName(text);
    update();
}

QSize ProcessingBanner::sizeHint() const
{
    const QFontMetrics metrics(VelotrineTheme::bodyFont());
    return QSize(
        24 + kSpinnerSize + 8 + metrics.horizontalAdvance(m_text), std::max(kSpinnerSize, metrics.height()) + 16);
}

void ProcessingBanner::showEvent(QShowEvent*) { m_spin.start(); }

void ProcessingBanner::hideEvent(QHideEvent*) { m_spin.stop(); }

void ProcessingBanner::paintEvent(QPaintEvent*)
{
    const VelotrinePalette& palette = VelotrineChromeContext::palette();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // No blur without a compositor: a translucent surface stands in for the thin material.
    painter.fillRect(rect(), withOpacity(palette.surface, 0.82));
    painter.fillRect(QRectF(0, height() - 1, width(), 1), palette.hairline);

    const QPointF centre(12 + kSpinnerSize / 2.0, height() / 2.0);
    for (int i = 0; i < kSpokes; ++i) {
        const int age = (m_phase - i + kSpokes) % kSpokes;
        const double angle = 2 * std::numbers::pi * i / kSpokes;
        const QPointF direction(std::sin(angle), -std::cos(angle));
        QColor spoke = palette.secondaryLabel;
        spoke.setAlphaF(float(spoke.alphaF() * (1.0 - 0.75 * age / double(kSpokes))));
        painter.setPen(QPen(spoke, 1.6, Qt::SolidLine, Qt::RoundCap));
        painter.drawLine(centre + direction * 3.8, centre + direction * 7.2);
    }

    painter.setFont(VelotrineTheme::bodyFont());
    painter.setPen(palette.secondaryLabel);
    const QRectF textRect(12 + kSpinnerSize + 8, 0, width() - (12 + kSpinnerSize + 8) - 12, height());
    painter.drawText(textRect, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
        QFontMetrics(VelotrineTheme::bodyFont()).elidedText(m_text, Qt::ElideRight, int(textRect.width())));
}

} // namespace velotrine

#include "moc_ProcessingBanner.cpp"
