#include "App/DesignSystem/LibraryPageHeader.h"

#include "App/DesignSystem/VelotrineChromeContext.h"
#include "Core/UI/VelotrineTheme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace velotrine {

LibraryPageHeader::LibraryPageHeader(const QString& title, const QString& subtitle, QWidget* parent)
    : QWidget(parent)
    , m_title(new QLabel(title))
    , m_row(new QHBoxLayout)
{
    m_title->setTextFormat(Qt::PlainText);
    m_title->setFont(VelotrineTheme::systemFont(22, QFont::Bold));
    m_title->setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Preferred);
    m_row->setSpacing(10);
    m_row->addWidget(m_title);
    m_row->addSpacing(2); // with the row spacing, at least 12 before the actions
    m_row->addStretch(1);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(24, 16, 24, 12);
    column->setSpacing(8);
    column->addLayout(m_row);
    if (!subtitle.isEmpty()) {
        m_subtitle = new QLabel(subtitle);
        m_subtitle->setTextFormat(Qt::PlainText);
        m_subtitle->setFont(VelotrineTheme::bodyFont());
        m_subtitle->setWordWrap(true);
        column->addWidget(m_subtitle);
    }
    applyPalette();
    connect(&VelotrineChromeContext::instance(), &VelotrineChromeContext::changed, this, [this] { applyPalette(); });
}

void LibraryPageHeader::addAction(QWidget* action) { m_row->addWidget(action, 0, Qt::AlignVCenter); }

void LibraryPageHeader::applyPalette()
{
    QPalette titlePalette = m_title->palette();
    titlePalette.setColor(QPalette::WindowText, VelotrineChromeContext::primaryLabel());
    m_title->setPalette(titlePalette);
    if (m_subtitle) {
        QPalette subtitlePalette = m_subtitle->palette();
        subtitlePalette.setColor(QPalette::WindowText, VelotrineChromeContext::palette().secondaryLabel);
        m_subtitle->setPalette(subtitlePalette);
    }
}

} // namespace velotrine

#include "moc_LibraryPageHeader.cpp"
