#include "App/DesignSystem/EmptyStateView.h"

#include "App/DesignSystem/IconTitleButtons.h"
#include "App/DesignSystem/LucideIcon.h"
#include "App/DesignSystem/VelotrineChromeContext.h"
#include "App/DesignSystem/VelotrineProminentButton.h"
#include "App/DesignSystem/VelotrineSecondaryButton.h"
#include "Core/UI/VelotrineTheme.h"

#include <QFontMetrics>
#include <QLabel>
#include <QVBoxLayout>

namespace velotrine {

EmptyStateView::EmptyStateView(const QString& title, const QString& message, std::optional<QString> actionTitle,
    std::function<void()> action, QWidget* parent)
    : EmptyStateView(title, message, std::move(actionTitle), std::move(action), Look {}, parent)
{
}

EmptyStateView::EmptyStateView(const QString& title, const QString& message, std::optional<QString> actionTitle,
    std::function<void()> action, const Look& look, QWidget* parent)
    : QWidget(parent)
    , m_title(new QLabel(title))
    , m_message(new QLabel(message))
    , m_action(std::move(action))
{
    m_title->setTextFormat(Qt::PlainText);
    m_title->setFont(look.titleFont.value_or(VelotrineTheme::titleFont()));
    m_title->setAlignment(Qt::AlignCenter);
    m_message->setTextFormat(Qt::PlainText);
    m_message->setFont(VelotrineTheme::bodyFont());
    m_message->setAlignment(Qt::AlignCenter);
    m_message->setWordWrap(true);
    // A wrapped label asks for little width: give it its line, up to the look's width.
    const int messageWidth
        = std::min(look.messageMaxWidth, QFontMetrics(m_message->font()).horizontalAdvance(message) + 2);
    m_message->setFixedSize(messageWidth, m_message->heightForWidth(messageWidth));

    auto* column = new QVBoxLayout;
    m_column = column;
    column->setSpacing(12);
    column->addWidget(m_title, 0, Qt::AlignHCenter);
    column->addWidget(m_message, 0, Qt::AlignHCenter);
    if (actionTitle && m_action) {
        if (look.buttonIcon)
            m_button = IconTitleButtons::prominent(*actionTitle, *look.buttonIcon, nullptr, nullptr);
        else
            m_button = new VelotrineSecondaryButton(*actionTitle);
        column->addSpacing(look.buttonGap);
        column->addWidget(m_button, 0, Qt::AlignHCenter);
        connect(m_button, &QAbstractButton::clicked, this, [this] { m_action(); });
    }
    auto* outer = new QVBoxLayout(this);
    if (look.padding)
        outer->setContentsMargins(*look.padding, *look.padding, *look.padding, *look.padding);
    outer->addStretch(1);
    outer->addLayout(column);
    outer->addStretch(1);

    setAccessibleName(title + QStringLiteral(". ") + message);
    applyPalette();
    connect(&VelotrineChromeContext::instance(), &VelotrineChromeContext::changed, this, [this] { applyPalette(); });
}

void EmptyStateView::setIcon(Lucide::Icon icon, qreal size)
{
    if (!m_icon) {
        m_icon = new LucideIcon(icon, size, 2, this);
        m_column->insertWidget(0, m_icon, 0, Qt::AlignHCenter);
    }
    m_icon->setIcon(icon);
    m_icon->setIconSize(size);
    applyPalette();
}

void EmptyStateView::applyPalette()
{
    const VelotrinePalette& palette = VelotrineChromeContext::palette();
    if (m_icon)
        m_icon->setColor(palette.secondaryLabel);
    QPalette titlePalette = m_title->palette();
    titlePalette.setColor(QPalette::WindowText, palette.primaryLabel);
    m_title->setPalette(titlePalette);
    QPalette messagePalette = m_message->palette();
    messagePalette.setColor(QPalette::WindowText, palette.secondaryLabel);
    m_message->setPalette(messagePalette);
}

} // namespace velotrine

#include "moc_EmptyStateView.cpp"
