#pragma once

#include <QString>

#include <optional>

namespace velotrine {

// Whether a file or folder the user named can be read, and why not, in words. Any thread.
namespace ReadAccess {

// The errno of reading `path` (a file opened without blocking, so a FIFO cannot hold the
// caller; a folder opened for listing), or none when it can be read.
std::optional<int> failure(const QString& path);
// ENOENT or ENOTDIR: nothing is there.
bool isMissing(int errorNumber);
// "“name” cannot be read: permission denied": the system's reason in lower case.
QString refusalText(const QString& path, int errorNumber);

} // namespace ReadAccess

} // namespace velotrine
