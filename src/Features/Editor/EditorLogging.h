#pragma once

#include <QLoggingCategory>

namespace velotrine {

// The editor's own messages: failures that the editor shows no message for are logged here.
Q_DECLARE_LOGGING_CATEGORY(lcEditor)

} // namespace velotrine
