#pragma once

#include <QList>

class QWidget;

namespace velotrine {

class SettingsCard;
struct SettingsCardContext;

// The first six cards: Updates, Projects folder, Drop folders, Export folder, Appearance and
// Timeline defaults, bound to the editor preferences and the two folder stores.
namespace SettingsGeneralCards {

QList<SettingsCard*> make(const SettingsCardContext& context, QWidget* parent);

} // namespace SettingsGeneralCards

} // namespace velotrine
