#include "Features/Editor/Inspector/SheetText.h"

#include "App/DesignSystem/PlainLabel.h"
#include "App/DesignSystem/VelotrineChromeContext.h"
#include "Core/UI/VelotrineTheme.h"

#include <QLabel>

namespace velotrine {

QLabel* sheetLabel(const QString& text, SheetTextStyle style, QWidget* parent)
{
    const auto color = [style] {
        const VelotrinePalette& palette = VelotrineChromeContext::palette();
        return style == SheetTextStyle::headline ? palette.primaryLabel : palette.secondaryLabel;
    };
    QLabel* label = plainLabel(text,
        style == SheetTextStyle::headline          ? VelotrineTheme::headlineFont()
            : style == SheetTextStyle::subheadline ? VelotrineTheme::systemFont(12, QFont::Normal)
                                                   : VelotrineTheme::bodyFont(),
        color(), parent);
    auto apply = [label, color] { setLabelColor(label, color()); };
    QObject::connect(&VelotrineChromeContext::instance(), &VelotrineChromeContext::changed, label, apply);
    return label;
}

} // namespace velotrine
