#include "Features/Editor/Inspector/SheetText.h"

#include "App/DesignSystem/VelotrineChromeContext.h"
#include "Core/UI/VelotrineTheme.h"

#include <QLabel>

namespace velotrine {

QLabel* sheetLabel(const QString& text, SheetTextStyle style, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    label->setFont(style == SheetTextStyle::headline ? VelotrineTheme::headlineFont()
            : style == SheetTextStyle::subheadline   ? VelotrineTheme::systemFont(12, QFont::Normal)
                                                     : VelotrineTheme::bodyFont());
    auto apply = [label, style] {
        const VelotrinePalette& palette = VelotrineChromeContext::palette();
        QPalette colors = label->palette();
        colors.setColor(
            QPalette::WindowText, style == SheetTextStyle::headline ? palette.primaryLabel : palette.secondaryLabel);
        label->setPalette(colors);
    };
    apply();
    QObject::connect(&VelotrineChromeContext::instance(), &VelotrineChromeContext::changed, label, apply);
    return label;
}

} // namespace velotrine
