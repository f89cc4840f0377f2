#include "Core/Utilities/ErrorDetail.h"

#include "Core/Utilities/JsonReader.h"
#include "Core/Utilities/NumberText.h"
#include "Core/Utilities/VelotrineError.h"

#include <QStringList>

#include <cstdlib>
#include <cxxabi.h>
#include <memory>
#include <optional>
#include <system_error>
#include <typeinfo>

namespace velotrine {

namespace {

QString exceptionTypeName(const std::type_info& type)
{
    int status = 0;
    std::unique_ptr<char, decltype(&std::free)> demangled(
        abi::__cxa_demangle(type.name(), nullptr, nullptr, &status), &std::free);
    return QString::fromUtf8(status == 0 && demangled ? demangled.get() : type.name());
}

SystemError bridgedWithoutCause(const std::exception& error)
{
    if (const auto* system = dynamic_cast<const SystemError*>(&error))
        return *system;
    if (const auto* ours = dynamic_cast<const VelotrineError*>(&error))
        return SystemError(
            QStringLiteral("Velotrine.VelotrineError"), static_cast<long long>(ours->kind()), ours->errorDescription());
    if (const auto* json = dynamic_cast<const JsonError*>(&error))
        return SystemError(QStringLiteral("Velotrine.JsonError"), static_cast<long long>(json->kind()),
            QString::fromStdString(json->what()));
    if (const auto* system = dynamic_cast<const std::system_error*>(&error)) {
        const std::error_category& category = system->code().category();
        const bool posix = category == std::generic_category() || category == std::system_category();
        return SystemError(posix ? QString::fromLatin1(SystemError::posixDomain) : QString::fromUtf8(category.name()),
            system->code().value(), QString::fromStdString(system->code().message()));
    }
    return SystemError(exceptionTypeName(typeid(error)), 1, QString::fromUtf8(error.what()));
}

std::optional<SystemError> nestedCause(const std::exception& error)
{
    const auto* nested = dynamic_cast<const std::nested_exception*>(&error);
    if (!nested || !nested->nested_ptr())
        return std::nullopt;
    try {
        std::rethrow_exception(nested->nested_ptr());
    } catch (const std::exception& cause) {
        return bridgedWithoutCause(cause);
    } catch (...) {
        // Not an error object: nothing to add.
    }
    return std::nullopt;
}

} // namespace

SystemError bridgedError(const std::exception& error)
{
    SystemError bridged = bridgedWithoutCause(error);
    if (bridged.underlying())
        return bridged;
    if (const auto cause = nestedCause(error))
        return SystemError(bridged.domain(), bridged.code(), bridged.description(), *cause);
    return bridged;
}

QString velotrineDetail(const std::exception& error)
{
    const SystemError bridged = bridgedError(error);
    QStringList parts;
    if (!bridged.description().isEmpty())
        parts.append(bridged.description());
    if (!(bridged.domain() == QLatin1String(SystemError::generalDomain) && bridged.code() == 0))
        parts.append(QStringLiteral("(") + bridged.domain() + QStringLiteral(" code ")
            + QString::fromStdString(integerText(bridged.code())) + QStringLiteral(")"));
    if (const SystemError* underlying = bridged.underlying())
        parts.append(QStringLiteral("underlying: ") + underlying->domain() + QLatin1Char(' ')
            + QString::fromStdString(integerText(underlying->code())) + QLatin1Char(' ') + underlying->description());
    return parts.join(QLatin1Char(' '));
}

QString velotrineDetail(const std::exception_ptr& error)
{
    if (!error)
        return {};
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& caught) {
        return velotrineDetail(caught);
    } catch (...) {
        return velotrineDetail(
            SystemError(QString::fromLatin1(SystemError::generalDomain), 0, QStringLiteral("unknown error")));
    }
}

} // namespace velotrine
