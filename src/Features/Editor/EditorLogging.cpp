#include "Features/Editor/EditorLogging.h"

namespace velotrine {

Q_LOGGING_CATEGORY(lcEditor, "com.quillhaven.Velotrine.Editor")

} // namespace velotrine
