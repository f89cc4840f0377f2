#include "App/DesignSystem/PlainLabel.h"

#include "App/DesignSystem/VelotrineChromeContext.h"
#include "Core/UI/VelotrineTheme.h"

#include <QLabel>

namespace velotrine {

QLabel* plainLabel(const QString& text, QWidget* parent)
{
    auto* label = new QLabel(parent);
    label->setTextFormat(Qt::PlainText);
    label->setText(text);
    return label;
}

QLabel* plainLabel(const QString& text, const QFont& font, const QColor& color, QWidget* parent)
{
    QLabel* label = plainLabel(text, parent);
    label->setFont(font);
    setLabelColor(label, color);
    return label;
}

QLabel* plainLabel(const QString& text, const QFont& font, PaletteRole role, QWidget* parent)
{
    QLabel* label = plainLabel(text, parent);
    label->setFont(font);
    followLabelColor(label, [role] { return VelotrineChromeContext::palette().*role; });
    return label;
}

QLabel* secondaryCaption(const QString& text, QWidget* parent)
{
    QLabel* label
        = plainLabel(text, VelotrineTheme::systemFont(11, QFont::Normal), &VelotrinePalette::secondaryLabel, parent);
    label->setWordWrap(true);
    return label;
}

void setLabelColor(QLabel* label, const QColor& color)
{
    QPalette colors = label->palette();
    colors.setColor(QPalette::WindowText, color);
    label->setPalette(colors);
}

void followLabelColor(QLabel* label, std::function<QColor()> color)
{
    setLabelColor(label, color());
    QObject::connect(&VelotrineChromeContext::instance(), &VelotrineChromeContext::changed, label,
        [label, color = std::move(color)] { setLabelColor(label, color()); });
}

} // namespace velotrine
