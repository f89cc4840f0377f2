#pragma once

#include <QString>

class QWidget;

namespace velotrine {

// Asks, modally, whether to quit although the open project could not be saved to `package`.
// True only when the user chooses to quit; Cancel (the default) and Escape stay.
bool confirmQuitWithoutSaving(QWidget* parent, const QString& package);

} // namespace velotrine
