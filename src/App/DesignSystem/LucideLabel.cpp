#include "App/DesignSystem/LucideLabel.h"

#include "App/DesignSystem/LucideIcon.h"
#include "App/DesignSystem/VelotrineChromeContext.h"

#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>

#include <algorithm>

namespace velotrine {

LucideLabel::LucideLabel(const QString& title, Lucide::Icon icon, qreal iconSize, QWidget* parent)
    : QWidget(parent)
    , m_icon(new LucideIcon(icon, iconSize, 2, this))
    , m_title(new QLabel(title, this))
{
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(int(kGap));
    layout->addWidget(m_icon, 0, Qt::AlignVCenter);
    layout->addWidget(m_title, 0, Qt::AlignVCenter);
    m_title->setTextFormat(Qt::PlainText);
    m_title->setWordWrap(false);
    m_title->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
}

QString LucideLabel::title() const { return m_title->text(); }

void LucideLabel::setTitle(const QString& title) { m_title->setText(title); }

qreal LucideLabel::width(qreal iconSize, const QString& title, const QFont& font)
{
    return iconSize + kGap + QFontMetricsF(font).horizontalAdvance(title);
}

void LucideLabel::paint(QPainter& painter, const QRectF& box, Lucide::Icon icon, qreal iconSize, const QString& title,
    const QFont& font, const QColor& color)
{
    const QFontMetricsF metrics(font);
    const qreal titleWidth = std::min(metrics.horizontalAdvance(title), std::max(0.0, box.width() - iconSize - kGap));
    const qreal left = box.left() + std::max(0.0, (box.width() - (iconSize + kGap + titleWidth)) / 2);
    LucideIcon::paint(painter, icon, QRectF(left, box.center().y() - iconSize / 2, iconSize, iconSize), 2, color);
    painter.save();
    painter.setPen(color);
    painter.setFont(font);
    const QRectF text(left + iconSize + kGap, box.top(), titleWidth + 1, box.height());
    painter.drawText(text, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
        metrics.elidedText(title, Qt::ElideRight, titleWidth + 0.5));
    painter.restore();
}

} // namespace velotrine

#include "moc_LucideLabel.cpp"
