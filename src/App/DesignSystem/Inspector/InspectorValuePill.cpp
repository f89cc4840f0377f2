#include "App/DesignSystem/Inspector/InspectorValuePill.h"

#include "App/DesignSystem/FitText.h"
#include "App/DesignSystem/VelotrineChromeContext.h"
#include "Core/UI/VelotrineTheme.h"

#include <QPainter>

#include <cmath>

namespace velotrine {

InspectorValuePill::InspectorValuePill(const QString& text, int minWidth, QWidget* parent)
    : QWidget(parent)
    , m_text(text)
    , m_minWidth(minWidth)
{
    setMinimumWidth(minWidth);
    connect(&VelotrineChromeContext::instance(), &VelotrineChromeContext::changed, this, qOverload<>(&QWidget::update));
}

void InspectorValuePill::setText(const QString& text)
{
    m_text = text;
    updateGeometry();
    update();
}

QSize InspectorValuePill::sizeHint() const
{
    // Rounded up: a width a fraction short of the text elides it.
    const QFontMetricsF metrics(VelotrineTheme::valueFont());
    return QSize(std::max(m_minWidth, int(std::ceil(metrics.horizontalAdvance(m_text))) + 17),
        int(std::ceil(metrics.height())) + 10);
}

void InspectorValuePill::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(VelotrineChromeContext::palette().controlFill);
    painter.drawRoundedRect(
        QRectF(rect()), VelotrineTheme::kValueBoxCornerRadius, VelotrineTheme::kValueBoxCornerRadius);
    const QRectF inner = QRectF(rect()).adjusted(8, 5, -8, -5);
    const FittedText fitted = fitText(VelotrineTheme::valueFont(), m_text, inner.width(), 0.7);
    painter.setFont(fitted.font);
    painter.setPen(VelotrineChromeContext::primaryLabel());
    painter.drawText(inner, Qt::AlignRight | Qt::AlignVCenter | Qt::TextSingleLine, fitted.text);
}

} // namespace velotrine

#include "moc_InspectorValuePill.cpp"
