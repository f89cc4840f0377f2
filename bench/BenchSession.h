#pragma once

// An editor window's session without an editor, over preferences in a scratch folder: what a
// timeline panel on its own reads.

#include "Core/EditorSettingsStore.h"
#include "Core/Utilities/UserDefaults.h"
#include "Features/EditorSession/EditorSession.h"

#include <QTemporaryDir>

namespace velotrine::bench {

struct BenchSession {
    QTemporaryDir folder;
    UserDefaults defaults { folder.filePath(QStringLiteral("defaults.json")) };
    EditorSettingsStore settings { defaults };
    EditorSession session { settings };
};

} // namespace velotrine::bench
