#include "App/DesignSystem/PlainLabel.h"

#include "App/DesignSystem/WidgetChromeColor.h"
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
    followChromeColor(label, QPalette::WindowText, role);
    return label;
}

QLabel* secondaryCaption(const QString& text, QWidget* parent)
{
    QLabel* label
        = plainLabel(text, VelotrineTheme::systemFont(11, QFont::Normal), &VelotrinePalette::secondaryLabel, parent);
    label->setWordWrap(true);
    return label;
}

void setLabelColor(QLabel* label, const QColor& color) { setWidgetColor(label, QPalette::WindowText, color); }

void followLabelColor(QLabel* label, std::function<QColor()> color)
{
    followChromeColor(label, QPalette::WindowText, std::move(color));
}

} // namespace velotrine
