#include "Features/Timeline/TimelineLogging.h"

namespace velotrine {

Q_LOGGING_CATEGORY(lcTimeline, "com.quillhaven.Velotrine.Timeline")

} // namespace velotrine
