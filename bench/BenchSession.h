#pragma once

// An editor window's session without an editor, over preferences in a scratch folder: what a
// timeline panel on its own reads.

#include "Core/EditorSettingsStore.h"
#include "Core/Utilities/UserDefaults.h"
#include "Features/EditorSession/EditorSession.h"

#include <QGuiApplication>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>

namespace velotrine::bench {

struct BenchSession {
    // The session makes its window's actions at once: without a GUI application that crashes
    // deep inside Qt, so a benchmark that forgot one is told here.
    static bool requireGuiApplication()
    {
        if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
            return true;
        std::fprintf(stderr, "BenchSession: make a QGuiApplication first\n");
        std::abort();
    }

    bool hasGuiApplication = requireGuiApplication();
    QTemporaryDir folder;
    UserDefaults defaults { folder.filePath(QStringLiteral("defaults.json")) };
    EditorSettingsStore settings { defaults };
    EditorSession session { settings };
};

} // namespace velotrine::bench
