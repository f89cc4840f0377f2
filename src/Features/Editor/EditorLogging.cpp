#include "Features/Editor/EditorLogging.h"

namespace velotrine {

Q_LOGGING_CATEGORY(lcEditor, "velotrine.editor")

} // namespace velotrine
