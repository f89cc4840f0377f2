#pragma once

#include "Core/Utilities/SystemError.h"

#include <QString>

#include <exception>

namespace velotrine {

// Any error seen as a domain, a code, a description and an optional underlying error.
// VelotrineError and JsonError use their type as domain ("Velotrine.VelotrineError") and
// their kind's position as code; std::system_error of the generic or system category is a
// POSIX error; other std::exceptions use their type name with code 1. A
// std::nested_exception's nested std::exception becomes the underlying error.
SystemError bridgedError(const std::exception& error);

// One diagnostic line for logs and failure texts: the description, then
// "(<domain> code <code>)" unless the pair is the general domain with code 0, then
// "underlying: <domain> <code> <description>" when there is an underlying error; the parts
// joined by one space. Any thread.
QString velotrineDetail(const std::exception& error);
// The same for a caught exception of any type (an object that is not a std::exception reads
// as "unknown error").
QString velotrineDetail(const std::exception_ptr& error);

} // namespace velotrine
