#pragma once

#include <QString>

#include <exception>
#include <functional>
#include <utility>

namespace velotrine {

// Where a handler failure goes: the engine's own error path, called with the failure's
// one-line text (velotrineDetail) on the thread that caught it.
using GuardedFailureHandler = std::function<void(const QString& message)>;

// Hands a caught failure to `onFailure`; a failure of `onFailure` itself (or of making the
// text) is logged and dropped, so nothing leaves. Called by guardedCall.
void reportGuardedFailure(const std::exception_ptr& failure, const GuardedFailureHandler& onFailure) noexcept;

// The one entry for our code run by a thread of its own or a C callback (libpulse, xcb,
// V4L2 loops, queue workers): an exception must never unwind through them, so whatever
// `body` throws is caught here and reported through `onFailure`. True when `body` returned.
template <class Body> bool guardedCall(Body&& body, const GuardedFailureHandler& onFailure) noexcept
{
    try {
        std::forward<Body>(body)();
        return true;
    } catch (...) {
        reportGuardedFailure(std::current_exception(), onFailure);
        return false;
    }
}

} // namespace velotrine
