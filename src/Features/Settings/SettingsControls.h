#pragma once

#include "App/DesignSystem/Inspector/InspectorToggleSwitch.h"

#include <QList>
#include <QSignalBlocker>
#include <QString>

class QAbstractButton;
class QHBoxLayout;
class QWidget;

namespace velotrine {

// The small pieces every Settings card is built of.
namespace SettingsControls {

// A row of `label` (a widget, or plain text) and a switch at the trailing edge; the switch
// is named `name` for the tests and the screenshots.
InspectorToggleSwitch* addToggle(QWidget* card, QWidget* label, const QString& name);
InspectorToggleSwitch* addToggle(QWidget* card, const QString& label, const QString& name);
// A switch that shows `read` of `store` as its `changed` signal says and writes `write` on the
// user's clicks only (refreshes are blocked, so showing never writes).
template <typename Store, typename Signal>
void bindToggle(InspectorToggleSwitch* toggle, Store& store, Signal changed, bool (Store::*read)() const,
    void (Store::*write)(bool))
{
    const auto refresh = [toggle, &store, read] {
        const QSignalBlocker quiet(toggle);
        toggle->setChecked((store.*read)());
    };
    refresh();
    QObject::connect(&store, changed, toggle, refresh);
    QObject::connect(toggle, &QAbstractButton::clicked, toggle, [&store, write](bool on) { (store.*write)(on); });
}

// A secondary button in the card's 12-px control font.
QAbstractButton* button(const QString& title, QWidget* parent);
// A row of small buttons, 8 apart, then a flexible space.
QHBoxLayout* buttonRow(const QList<QAbstractButton*>& buttons);
// Adds a wrapping caption to the card's content.
void addCaption(QWidget* card, const QString& text);

} // namespace SettingsControls

} // namespace velotrine
