#include "Core/Utilities/GuardedCall.h"

#include "Core/Utilities/ErrorDetail.h"

#include <QLoggingCategory>

namespace velotrine {

namespace {

Q_LOGGING_CATEGORY(lcGuarded, "com.quillhaven.Velotrine.Guarded")

} // namespace

void reportGuardedFailure(const std::exception_ptr& failure, const GuardedFailureHandler& onFailure) noexcept
{
    try {
        const QString message = velotrineDetail(failure);
        qCWarning(lcGuarded, "Handler failed: %s", qUtf8Printable(message));
        if (onFailure)
            onFailure(message);
    } catch (...) {
        // Out of memory or a failing error path: there is no one left to tell.
        qCCritical(lcGuarded, "A handler failure could not be reported");
    }
}

} // namespace velotrine
