#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringList>

#include <ctime>

namespace velotrine {

// The folders below a root (or several, one at a time), as paths relative to it, hidden entries skipped and symbolic
// links neither listed nor followed; a root that cannot be read gives nothing. A walk remembers each folder's entries
// with its modification time, so the next walk over the same tree reads only the folders that changed (a status call
// each for the rest). A folder changed within the last two seconds is always read again: coarse file-system clocks
// could hide a second change. Main thread.
class ImportedFolderWalk {
public:
    QStringList collect(const QString& root);

private:
    struct Folder {
        timespec modified {};
        QList<QByteArray> children; // folder names, in the order the directory lists them
    };
    void walk(const QByteArray& path, const QString& relative, QStringList& found, QHash<QByteArray, Folder>& seen);

    QHash<QByteArray, Folder> m_folders; // by the folder's encoded path
};

} // namespace velotrine
