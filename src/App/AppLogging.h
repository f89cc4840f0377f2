#pragma once

#include <QLoggingCategory>

namespace velotrine {

// The application state's console lines ("[Velotrine] Skipping project …").
Q_DECLARE_LOGGING_CATEGORY(lcAppState)

} // namespace velotrine
