#include "App/DesignSystem/IconTitleButtons.h"

#include "App/DesignSystem/LucideIcon.h"
#include "App/DesignSystem/LucideLabel.h"
#include "App/DesignSystem/VelotrineProminentButton.h"
#include "App/DesignSystem/VelotrineSecondaryButton.h"
#include "Core/UI/VelotrineTheme.h"

#include <QHBoxLayout>
#include <QLabel>

namespace velotrine::IconTitleButtons {

namespace {

void fitToLayout(QAbstractButton* button, QLayout* layout)
{
    button->setMinimumSize(layout->sizeHint());
    button->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

} // namespace

VelotrineSecondaryButton* secondary(
    const QString& title, std::optional<Lucide::Icon> icon, QWidget* parent, ControlSize size)
{
    const QFont font = VelotrineTheme::systemFont(size == ControlSize::small ? 11 : 13, QFont::Normal);
    if (!icon) {
        auto* button = new VelotrineSecondaryButton(title, parent);
        button->setFont(font);
        return button;
    }
    auto* button = new VelotrineSecondaryButton(QString(), parent);
    button->setAccessibleName(title);
    button->setFont(font);
    auto* label = new LucideLabel(title, *icon, 14, button);
    label->setAttribute(Qt::WA_TransparentForMouseEvents);
    auto* layout = new QHBoxLayout(button);
    layout->setContentsMargins(10, 4, 10, 4);
    layout->addWidget(label);
    fitToLayout(button, layout);
    return button;
}

VelotrineProminentButton* prominent(
    const QString& title, Lucide::Icon icon, std::optional<QColor> tint, QWidget* parent)
{
    auto* button = new VelotrineProminentButton(QString(), parent);
    button->setAccessibleName(title);
    button->setTint(tint);
    auto* layout = new QHBoxLayout(button);
    layout->setContentsMargins(14, 7, 14, 7);
    layout->setSpacing(6);
    auto* glyph = new LucideIcon(icon, 14, 2, button);
    glyph->setColor(QColor(Qt::white));
    glyph->setAttribute(Qt::WA_TransparentForMouseEvents);
    auto* text = new QLabel(title, button);
    text->setTextFormat(Qt::PlainText);
    text->setFont(VelotrineTheme::systemFont(13, QFont::DemiBold));
    text->setStyleSheet(QStringLiteral("color: white; background: transparent;"));
    text->setAttribute(Qt::WA_TransparentForMouseEvents);
    layout->addWidget(glyph);
    layout->addWidget(text);
    fitToLayout(button, layout);
    return button;
}

} // namespace velotrine::IconTitleButtons
