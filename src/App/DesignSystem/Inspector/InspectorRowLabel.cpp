#include "App/DesignSystem/Inspector/InspectorRowLabel.h"

#include "App/DesignSystem/FitText.h"
#include "App/DesignSystem/VelotrineChromeContext.h"
#include "Core/UI/VelotrineTheme.h"

#include <QPainter>

namespace velotrine {

QFont InspectorRowLabel::captionFont() { return VelotrineTheme::systemFont(11, QFont::Normal); }

QFont InspectorRowLabel::caption2Font() { return VelotrineTheme::systemFont(10, QFont::Normal); }

InspectorRowLabel::InspectorRowLabel(const QString& title, std::optional<int> width, QWidget* parent)
    : QWidget(parent)
    , m_title(title)
    , m_width(width)
{
    if (width)
        setFixedWidth(*width);
    setSizePolicy(width ? QSizePolicy::Fixed : QSizePolicy::Preferred, QSizePolicy::Fixed);
    setAccessibleName(title);
}

void InspectorRowLabel::setTitle(const QString& title)
{
    m_title = title;
    setAccessibleName(title);
    updateGeometry();
    update();
}

QSize InspectorRowLabel::sizeHint() const
{
    const QFontMetrics metrics(captionFont());
    return QSize(m_width.value_or(metrics.horizontalAdvance(m_title) + 1), metrics.height());
}

void InspectorRowLabel::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const FittedText fitted = fitText(captionFont(), m_title, width(), 0.8);
    painter.setFont(fitted.font);
    painter.setPen(VelotrineChromeContext::palette().secondaryLabel);
    painter.drawText(rect(), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, fitted.text);
}

} // namespace velotrine

#include "moc_InspectorRowLabel.cpp"
