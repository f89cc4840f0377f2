#include "Platform/Capture/CaptureLogging.h"

namespace velotrine {

Q_LOGGING_CATEGORY(lcCapture, "com.quillhaven.Velotrine.Capture")

} // namespace velotrine
