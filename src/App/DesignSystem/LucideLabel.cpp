#include "App/DesignSystem/LucideLabel.h"

#include "App/DesignSystem/LucideIcon.h"
#include "App/DesignSystem/VelotrineChromeContext.h"

#include <QHBoxLayout>
#include <QLabel>

namespace velotrine {

LucideLabel::LucideLabel(const QString& title, Lucide::Icon icon, qreal iconSize, QWidget* parent)
    : QWidget(parent)
    , m_icon(new LucideIcon(icon, iconSize, 2, this))
    , m_title(new QLabel(title, this))
{
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(6);
    layout->addWidget(m_icon, 0, Qt::AlignVCenter);
    layout->addWidget(m_title, 0, Qt::AlignVCenter);
    m_title->setTextFormat(Qt::PlainText);
    m_title->setWordWrap(false);
    m_title->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
}

QString LucideLabel::title() const { return m_title->text(); }

void LucideLabel::setTitle(const QString& title) { m_title->setText(title); }

} // namespace velotrine

#include "moc_LucideLabel.cpp"
