#include "Features/Recording/RecordBar/RecordBarTextButton.h"

#include "App/DesignSystem/LucideIcon.h"
#include "App/DesignSystem/VelotrineChromeContext.h"
#include "Core/UI/VelotrineTheme.h"

#include <QFontMetricsF>
#include <QPainter>

#include <cmath>

namespace velotrine {

namespace {

constexpr double kHorizontalInset = 10;
constexpr double kIconGap = 6;

} // namespace

RecordBarTextButton::RecordBarTextButton(
    const QString& title, Style style, qreal fontSize, QFont::Weight weight, QWidget* parent)
    : QAbstractButton(parent)
    , m_style(style)
{
    setText(title);
    setFont(VelotrineTheme::systemFont(fontSize, weight));
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::NoFocus);
    setSizePolicy(style == Style::borderless ? QSizePolicy::Fixed : QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void RecordBarTextButton::setIcon(Lucide::Icon icon, qreal size)
{
    m_icon = icon;
    m_iconSize = size;
    updateGeometry();
    update();
}

void RecordBarTextButton::setTinted(bool tinted)
{
    if (m_tinted == tinted)
        return;
    m_tinted = tinted;
    update();
}

void RecordBarTextButton::setMinimumHeight(int height)
{
    m_minimumHeight = height;
    updateGeometry();
}

QSize RecordBarTextButton::sizeHint() const
{
    const QFontMetricsF metrics(font());
    double width = metrics.horizontalAdvance(text());
    if (m_icon)
        width += m_iconSize + kIconGap;
    const double inset = m_style == Style::borderless ? 2 : kHorizontalInset;
    const int height
        = std::max(m_minimumHeight, int(std::ceil(metrics.height())) + (m_style == Style::borderless ? 4 : 10));
    return { int(std::ceil(width + 2 * inset)), height };
}

QSize RecordBarTextButton::minimumSizeHint() const
{
    // A shared row may squeeze the title down to its ellipsis.
    const QSize hint = sizeHint();
    return { m_style == Style::borderless ? hint.width() : 40, hint.height() };
}

void RecordBarTextButton::paintEvent(QPaintEvent*)
{
    const VelotrinePalette& palette = VelotrineChromeContext::palette();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    if (!isEnabled())
        painter.setOpacity(0.45);
    else if (isDown())
        painter.setOpacity(0.85);
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QColor ink = palette.primaryLabel;
    switch (m_style) {
    case Style::bordered:
        painter.setPen(QPen(m_tinted ? palette.controlAccent : palette.hairline, 1));
        painter.setBrush(m_tinted ? withOpacity(palette.controlAccent, 0.22) : withOpacity(palette.primaryLabel, 0.06));
        painter.drawRoundedRect(box, 6, 6);
        break;
    case Style::borderless:
        ink = palette.controlAccent;
        break;
    case Style::prominent:
        painter.setPen(Qt::NoPen);
        painter.setBrush(palette.brandAccent);
        painter.drawRoundedRect(box, 8, 8);
        ink = Qt::white;
        break;
    }
    const QFontMetricsF metrics(font());
    const double inset = m_style == Style::borderless ? 2 : kHorizontalInset;
    const double room = width() - 2 * inset - (m_icon ? m_iconSize + kIconGap : 0);
    // A title too long for a narrow button takes two lines where the height has room.
    const bool twoLines = metrics.horizontalAdvance(text()) > room && height() >= 2 * metrics.height() + 6;
    if (twoLines) {
        // Broken at a space only, so "B-roll" stays whole.
        const QStringList words = text().split(QLatin1Char(' '));
        QString first = words.front();
        qsizetype next = 1;
        while (next < words.size()
            && metrics.horizontalAdvance(first + QLatin1Char(' ') + words[next]) <= std::max(0.0, room))
            first += QLatin1Char(' ') + words[next++];
        const QString second
            = metrics.elidedText(words.mid(next).join(QLatin1Char(' ')), Qt::ElideRight, std::max(0.0, room));
        first = metrics.elidedText(first, Qt::ElideRight, std::max(0.0, room));
        const double textWidth = std::max(metrics.horizontalAdvance(first), metrics.horizontalAdvance(second));
        const double content = textWidth + (m_icon ? m_iconSize + kIconGap : 0);
        double x = (width() - content) / 2;
        if (m_icon) {
            LucideIcon::paint(painter, *m_icon, QRectF(x, (height() - m_iconSize) / 2, m_iconSize, m_iconSize), 2, ink);
            x += m_iconSize + kIconGap;
        }
        painter.setFont(font());
        painter.setPen(ink);
        const double top = (height() - 2 * metrics.height()) / 2;
        painter.drawText(QRectF(x, top, textWidth + 1, metrics.height()), Qt::AlignCenter | Qt::TextSingleLine, first);
        painter.drawText(QRectF(x, top + metrics.height(), textWidth + 1, metrics.height()),
            Qt::AlignCenter | Qt::TextSingleLine, second);
        return;
    }
    const QString shown = metrics.elidedText(text(), Qt::ElideRight, std::max(0.0, room));
    const double textWidth = metrics.horizontalAdvance(shown);
    const double content = textWidth + (m_icon ? m_iconSize + kIconGap : 0);
    double x = m_style == Style::borderless ? inset : (width() - content) / 2;
    if (m_icon) {
        LucideIcon::paint(painter, *m_icon, QRectF(x, (height() - m_iconSize) / 2, m_iconSize, m_iconSize), 2, ink);
        x += m_iconSize + kIconGap;
    }
    painter.setFont(font());
    painter.setPen(ink);
    painter.drawText(
        QRectF(x, 0, textWidth + 1, height()), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, shown);
}

} // namespace velotrine

#include "moc_RecordBarTextButton.cpp"
