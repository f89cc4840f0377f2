#pragma once

#include <QList>
#include <QString>

class QAbstractButton;
class QHBoxLayout;
class QWidget;

namespace velotrine {

class InspectorToggleSwitch;

// The small pieces every Settings card is built of.
namespace SettingsControls {

// A row of `label` (a widget, or plain text) and a switch at the trailing edge; the switch
// is named `name` for the tests and the screenshots.
InspectorToggleSwitch* addToggle(QWidget* card, QWidget* label, const QString& name);
InspectorToggleSwitch* addToggle(QWidget* card, const QString& label, const QString& name);
// A secondary button in the card's 12-px control font.
QAbstractButton* button(const QString& title, QWidget* parent);
// A row of small buttons, 8 apart, then a flexible space.
QHBoxLayout* buttonRow(const QList<QAbstractButton*>& buttons);
// Adds a wrapping caption to the card's content.
void addCaption(QWidget* card, const QString& text);

} // namespace SettingsControls

} // namespace velotrine
