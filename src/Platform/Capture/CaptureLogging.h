#pragma once

#include <QLoggingCategory>

namespace velotrine {

// The capture engines' one log: the session, its writers and the input monitors.
Q_DECLARE_LOGGING_CATEGORY(lcCapture)

} // namespace velotrine
