#include "App/DesignSystem/Inspector/InspectorHint.h"

#include "App/DesignSystem/FitText.h"
#include "App/DesignSystem/Inspector/InspectorRowLabel.h"
#include "App/DesignSystem/VelotrineChromeContext.h"

#include <QFontMetricsF>
#include <QPainter>

#include <cmath>

namespace velotrine {

namespace {

constexpr qreal kMinScale = 0.8;
constexpr int kLines = 2;

} // namespace

InspectorHint::InspectorHint(const QString& text, QWidget* parent)
    : QWidget(parent)
    , m_text(text)
{
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    setAccessibleName(text);
}

void InspectorHint::setText(const QString& text)
{
    if (text == m_text)
        return;
    m_text = text;
    setAccessibleName(text);
    updateGeometry();
    update();
}

InspectorHint::Shown InspectorHint::shown(int width) const
{
    // Two lines' worth of width is the room the text has before it shrinks.
    const QFont font = InspectorRowLabel::caption2Font();
    const FittedText fitted = fitText(font, m_text, kLines * qreal(width), kMinScale);
    return { cutToLines(fitted.font, m_text, width, kLines), fitted.scale };
}

int InspectorHint::heightForWidth(int width) const
{
    const Shown text = shown(width);
    QFont font = InspectorRowLabel::caption2Font();
    font.setPixelSize(std::max(1, qRound(font.pixelSize() * text.scale)));
    const int lines = int(text.text.count(QLatin1Char('\n'))) + 1;
    return int(std::ceil(lines * QFontMetricsF(font).lineSpacing()));
}

QSize InspectorHint::sizeHint() const { return QSize(200, heightForWidth(200)); }

void InspectorHint::resizeEvent(QResizeEvent*)
{
    // Not every container asks for the height at a width: keep the lines' height.
    const int needed = heightForWidth(width());
    if (minimumHeight() != needed)
        setMinimumHeight(needed);
}

void InspectorHint::paintEvent(QPaintEvent*)
{
    const Shown text = shown(width());
    QFont font = InspectorRowLabel::caption2Font();
    font.setPixelSize(std::max(1, qRound(font.pixelSize() * text.scale)));
    QPainter painter(this);
    painter.setFont(font);
    painter.setPen(VelotrineChromeContext::palette().secondaryLabel);
    painter.drawText(rect(), Qt::AlignLeft | Qt::AlignTop, text.text);
}

} // namespace velotrine

#include "moc_InspectorHint.cpp"
