#pragma once

#include <QString>

#include <exception>

namespace velotrine {

// What the user reads of a failure: a VelotrineError's own text, any other error's
// description as the bridged system error gives it.
QString userErrorText(const std::exception& error);
// The same, with the speech service client's own message for its errors.
QString speechServiceErrorText(const std::exception& error);

// Whether a failure is the POSIX "no such file or directory".
bool isFileNotFound(const std::exception& error);

} // namespace velotrine
