#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>

namespace velotrine::test {

// Writes `content` at `path` as a file its owner may run; false when it cannot be written.
inline bool writeExecutable(const QString& path, const QByteArray& content)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(content) != content.size())
        return false;
    file.close();
    return file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

// Words in a file marked as a program: what a broken install leaves in a program's place.
inline const QByteArray kNotAProgram = "These are words, not a program.\n";

} // namespace velotrine::test
