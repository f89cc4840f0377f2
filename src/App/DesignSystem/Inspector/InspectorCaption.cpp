#include "App/DesignSystem/Inspector/InspectorCaption.h"

#include "App/DesignSystem/FitText.h"
#include "App/DesignSystem/VelotrineChromeContext.h"

#include <QPainter>

#include <cmath>

namespace velotrine {

InspectorCaption::InspectorCaption(const QString& text, const QFont& font, QWidget* parent)
    : QWidget(parent)
    , m_text(text)
    , m_font(font)
{
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    setAccessibleName(text);
    connect(&VelotrineChromeContext::instance(), &VelotrineChromeContext::changed, this, qOverload<>(&QWidget::update));
}

void InspectorCaption::setText(const QString& text)
{
    if (text == m_text)
        return;
    m_text = text;
    setAccessibleName(text);
    updateGeometry();
    update();
}

void InspectorCaption::setTone(Tone tone)
{
    m_tone = tone;
    update();
}

QSize InspectorCaption::sizeHint() const
{
    const QFontMetricsF metrics(m_font);
    return QSize(int(std::ceil(metrics.horizontalAdvance(m_text))) + 1, int(std::ceil(metrics.height())));
}

QSize InspectorCaption::minimumSizeHint() const { return QSize(0, sizeHint().height()); }

void InspectorCaption::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const FittedText fitted = fitText(m_font, m_text, width(), 0.8);
    painter.setFont(fitted.font);
    const VelotrinePalette& palette = VelotrineChromeContext::palette();
    painter.setPen(m_tone == Tone::tertiary ? palette.tertiaryLabel : palette.secondaryLabel);
    painter.drawText(rect(), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, fitted.text);
}

} // namespace velotrine

#include "moc_InspectorCaption.cpp"
