#pragma once

#include <QLoggingCategory>

namespace velotrine {

Q_DECLARE_LOGGING_CATEGORY(lcTimeline)

} // namespace velotrine
