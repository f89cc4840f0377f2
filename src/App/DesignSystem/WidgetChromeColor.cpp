#include "App/DesignSystem/WidgetChromeColor.h"

#include "App/DesignSystem/VelotrineChromeContext.h"

#include <QWidget>

namespace velotrine {

void setWidgetColor(QWidget* widget, QPalette::ColorRole role, const QColor& color)
{
    QPalette colors = widget->palette();
    colors.setColor(role, color);
    widget->setPalette(colors);
}

void followChromeColor(QWidget* widget, QPalette::ColorRole role, std::function<QColor()> color)
{
    setWidgetColor(widget, role, color());
    QObject::connect(&VelotrineChromeContext::instance(), &VelotrineChromeContext::changed, widget,
        [widget, role, color = std::move(color)] { setWidgetColor(widget, role, color()); });
}

void followChromeColor(QWidget* widget, QPalette::ColorRole role, PaletteRole chrome)
{
    followChromeColor(widget, role, [chrome] { return VelotrineChromeContext::palette().*chrome; });
}

} // namespace velotrine
