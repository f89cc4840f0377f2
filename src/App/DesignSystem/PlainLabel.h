#pragma once

#include "Core/UI/VelotrinePalette.h"

#include <QColor>
#include <QFont>
#include <QString>

#include <functional>

class QLabel;
class QWidget;

namespace velotrine {

// A label that shows `text` as it is: names, paths and other outside text never turn into
// markup. It inherits the parent's font and colours.
QLabel* plainLabel(const QString& text, QWidget* parent = nullptr);
// The same in `font`, its text drawn in `color`.
QLabel* plainLabel(const QString& text, const QFont& font, const QColor& color, QWidget* parent = nullptr);
// The same in `font`, its text drawn in a role of the chrome palette as the appearance changes.
QLabel* plainLabel(const QString& text, const QFont& font, PaletteRole role, QWidget* parent = nullptr);

// Explanatory text under a control: the caption font (11 px), plain, wrapping onto as many
// lines as it needs, in the palette's secondary label colour as the appearance changes.
QLabel* secondaryCaption(const QString& text, QWidget* parent = nullptr);

// Draws a label's text in `color` from now on.
void setLabelColor(QLabel* label, const QColor& color);
// Draws a label's text in what `color` gives, now and again at every change of the chrome
// palette, for as long as the label lives.
void followLabelColor(QLabel* label, std::function<QColor()> color);

} // namespace velotrine
