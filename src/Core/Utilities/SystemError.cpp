#include "Core/Utilities/SystemError.h"

#include <cstring>
#include <utility>

namespace velotrine {

SystemError::SystemError(QString domain, long long code, QString description)
    : m_domain(std::move(domain))
    , m_code(code)
    , m_description(std::move(description))
    , m_what(m_description.toStdString())
{
}

SystemError::SystemError(QString domain, long long code, QString description, const SystemError& underlying)
    : SystemError(std::move(domain), code, std::move(description))
{
    m_underlying = std::make_shared<const SystemError>(underlying);
}

SystemError SystemError::posix(int errorNumber)
{
    char buffer[256] = {};
    // GNU strerror_r may return a static string instead of filling the buffer.
    const char* text = strerror_r(errorNumber, buffer, sizeof buffer);
    return SystemError(QString::fromLatin1(posixDomain), errorNumber, QString::fromLocal8Bit(text));
}

} // namespace velotrine
