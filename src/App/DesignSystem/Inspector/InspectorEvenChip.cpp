#include "App/DesignSystem/Inspector/InspectorEvenChip.h"

#include "App/DesignSystem/FitText.h"
#include "App/DesignSystem/VelotrineChromeContext.h"

#include <QPainter>

namespace velotrine {

InspectorEvenChip::InspectorEvenChip(const QString& title, QWidget* parent)
    : InspectorSmallButton(title, parent)
{
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    connect(&VelotrineChromeContext::instance(), &VelotrineChromeContext::changed, this, &InspectorEvenChip::applyTint);
}

void InspectorEvenChip::setSelected(bool selected)
{
    if (m_selected == selected)
        return;
    m_selected = selected;
    applyTint();
}

void InspectorEvenChip::applyTint()
{
    setTint(m_selected ? std::optional<QColor>(VelotrineChromeContext::palette().brandAccent) : std::nullopt);
}

QSize InspectorEvenChip::sizeHint() const
{
    // Every chip of a row asks for the same width, so the row shares its width evenly.
    return QSize(2 * kHorizontalInset + 8, InspectorSmallButton::sizeHint().height());
}

QSize InspectorEvenChip::minimumSizeHint() const { return sizeHint(); }

void InspectorEvenChip::paintTitle(QPainter& painter, const QRectF& inner)
{
    const FittedText fitted = fitText(font(), text(), inner.width(), kMinimumTitleScale);
    painter.setFont(fitted.font);
    painter.drawText(inner, Qt::AlignCenter | Qt::TextSingleLine, fitted.text);
}

} // namespace velotrine

#include "moc_InspectorEvenChip.cpp"
