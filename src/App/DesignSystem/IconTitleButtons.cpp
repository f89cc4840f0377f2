#include "App/DesignSystem/IconTitleButtons.h"

#include "App/DesignSystem/VelotrineProminentButton.h"
#include "App/DesignSystem/VelotrineSecondaryButton.h"
#include "Core/UI/VelotrineTheme.h"

namespace velotrine::IconTitleButtons {

VelotrineSecondaryButton* secondary(
    const QString& title, std::optional<Lucide::Icon> icon, QWidget* parent, ControlSize size)
{
    auto* button = new VelotrineSecondaryButton(title, parent);
    button->setFont(VelotrineTheme::systemFont(size == ControlSize::small ? 11 : 13, QFont::Normal));
    button->setLeadingIcon(icon);
    return button;
}

VelotrineProminentButton* prominent(const QString& title, Lucide::Icon icon, PaletteRole tint, QWidget* parent)
{
    auto* button = new VelotrineProminentButton(title, parent);
    if (tint)
        button->setTintRole(tint);
    button->setLeadingIcon(icon);
    return button;
}

} // namespace velotrine::IconTitleButtons
