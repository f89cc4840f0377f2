#pragma once

#include <QLoggingCategory>

namespace velotrine {

// The application state's console lines ("[Velotrine] Skipping project …").
Q_DECLARE_LOGGING_CATEGORY(lcAppState)
// Packages opened from outside and the hand-over between two starts.
Q_DECLARE_LOGGING_CATEGORY(lcDesktop)

} // namespace velotrine
