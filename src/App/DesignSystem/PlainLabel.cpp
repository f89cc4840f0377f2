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

QLabel* secondaryCaption(const QString& text, QWidget* parent)
{
    QLabel* label = plainLabel(
        text, VelotrineTheme::systemFont(11, QFont::Normal), VelotrineChromeContext::palette().secondaryLabel, parent);
    label->setWordWrap(true);
    QObject::connect(&VelotrineChromeContext::instance(), &VelotrineChromeContext::changed, label,
        [label] { setLabelColor(label, VelotrineChromeContext::palette().secondaryLabel); });
    return label;
}

void setLabelColor(QLabel* label, const QColor& color)
{
    QPalette colors = label->palette();
    colors.setColor(QPalette::WindowText, color);
    label->setPalette(colors);
}

} // namespace velotrine
