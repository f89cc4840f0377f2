#pragma once

#include <QDateTime>
#include <QString>

#include <optional>

namespace velotrine {

// One line of the edit history: the command's name after a perform, "Undo " or "Redo "
// followed by it after an undo or a redo.
struct CommandLogEntry {
    QString name;
    QDateTime timestamp;
    std::optional<QString> detail; // never written by the program

    bool operator==(const CommandLogEntry&) const = default;
};

} // namespace velotrine
