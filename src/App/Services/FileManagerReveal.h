#pragma once

#include <QString>
#include <QStringList>

namespace velotrine {

// Asks the desktop's org.freedesktop.FileManager1 service to show `path` selected; false when
// no session bus or no such service answers. No child process. Main thread.
bool showItemInFileManager(const QString& path);
// The same for several files, shown selected together.
bool showItemsInFileManager(const QStringList& paths);

} // namespace velotrine
