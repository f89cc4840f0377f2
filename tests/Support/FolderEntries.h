#pragma once

#include <QDir>
#include <QStringList>

namespace velotrine::test {

// The names in a folder, hidden ones too, sorted; empty when it does not exist.
inline QStringList folderEntries(const QString& folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

} // namespace velotrine::test
