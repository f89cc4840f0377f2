#include "App/DesignSystem/Inspector/InspectorRowLabel.h"

#include "App/DesignSystem/FitText.h"
#include "App/DesignSystem/VelotrineChromeContext.h"
#include "Core/UI/VelotrineTheme.h"

#include <QPainter>

namespace velotrine {

QFont InspectorRowLabel::captionFont() { return VelotrineTheme::systemFont(11, QFont::Normal); }

QFont InspectorRowLabel::caption2Font() { return VelotrineTheme::systemFont(10, QFont::Normal); }

namespace {

constexpr qreal kRowLabelMinimumScale = 0.8;
constexpr int kRowLabelMostLines = 2;

} // namespace

InspectorRowLabel::InspectorRowLabel(const QString& title, std::optional<int> width, QWidget* parent)
    : QWidget(parent)
    , m_title(title)
    , m_width(width)
{
    if (width)
        setFixedWidth(*width);
    setSizePolicy(width ? QSizePolicy::Fixed : QSizePolicy::Preferred, QSizePolicy::Fixed);
    setTitle(title);
}

void InspectorRowLabel::setTitle(const QString& title)
{
    m_title = title;
    setAccessibleName(title);
    // What the label cannot show whole is read in its tooltip.
    setToolTip(shownText().replace(u'\n', u' ') == m_title ? QString() : m_title);
    updateGeometry();
    update();
}

bool InspectorRowLabel::wraps() const
{
    return m_width && fitText(captionFont(), m_title, *m_width, kRowLabelMinimumScale).text != m_title
        && m_title.contains(u' ');
}

QString InspectorRowLabel::shownText() const
{
    if (!m_width)
        return m_title;
    if (wraps())
        return cutToLines(captionFont(), m_title, *m_width, kRowLabelMostLines);
    return fitText(captionFont(), m_title, *m_width, kRowLabelMinimumScale).text;
}

QSize InspectorRowLabel::sizeHint() const
{
    const QFontMetrics metrics(captionFont());
    const int lines = wraps() ? int(shownText().count(u'\n')) + 1 : 1;
    return QSize(m_width.value_or(metrics.horizontalAdvance(m_title) + 1),
        metrics.height() + (lines - 1) * metrics.lineSpacing());
}

void InspectorRowLabel::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setPen(VelotrineChromeContext::palette().secondaryLabel);
    // A fixed width too narrow for the title at 0.8 of its size takes a second line before
    // anything is elided.
    if (wraps()) {
        painter.setFont(captionFont());
        painter.drawText(rect(), Qt::AlignLeft | Qt::AlignVCenter, shownText());
        return;
    }
    const FittedText fitted = fitText(captionFont(), m_title, width(), kRowLabelMinimumScale);
    painter.setFont(fitted.font);
    painter.drawText(rect(), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, fitted.text);
}

} // namespace velotrine

#include "moc_InspectorRowLabel.cpp"
