#pragma once

#include <QString>

namespace velotrine {

// Asks the desktop's org.freedesktop.FileManager1 service to show `path` selected; false when
// no session bus or no such service answers. No child process. Main thread.
bool showItemInFileManager(const QString& path);

} // namespace velotrine
