#pragma once

#include "Core/UI/VelotrinePalette.h"

#include <QColor>
#include <QPalette>

#include <functional>

class QWidget;

namespace velotrine {

// Sets one colour role of a widget's own palette; its other roles keep following its parent
// and the application palette.
void setWidgetColor(QWidget* widget, QPalette::ColorRole role, const QColor& color);
// Sets the role to what `color` gives, now and again at every change of the chrome palette,
// for as long as the widget lives: a colour taken from the chrome palette once would keep
// the appearance the widget was made in.
void followChromeColor(QWidget* widget, QPalette::ColorRole role, std::function<QColor()> color);
// The same with a role of the chrome palette, such as &VelotrinePalette::elevated.
void followChromeColor(QWidget* widget, QPalette::ColorRole role, PaletteRole chrome);

} // namespace velotrine
