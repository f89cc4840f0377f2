#include "Features/Timeline/TimelineLogging.h"

namespace velotrine {

Q_LOGGING_CATEGORY(lcTimeline, "velotrine.timeline")

} // namespace velotrine
