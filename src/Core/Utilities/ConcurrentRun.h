#pragma once

#include <QFuture>
#include <QPromise>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>

#include <exception>
#include <type_traits>
#include <utility>

namespace velotrine {

// Runs `work` on `pool` (the global pool when null). The future carries the exception as it
// was thrown: a plain QtConcurrent::run wraps anything that is not a QException in a
// QUnhandledException, and the caller would read only "std::exception".
template <typename Work> auto runKeepingErrors(QThreadPool* pool, Work work) -> QFuture<std::invoke_result_t<Work&>>
{
    using Result = std::invoke_result_t<Work&>;
    return QtConcurrent::run(
        pool ? pool : QThreadPool::globalInstance(), [work = std::move(work)](QPromise<Result>& promise) mutable {
            try {
                if constexpr (std::is_void_v<Result>)
                    work();
                else
                    promise.addResult(work());
            } catch (...) {
                promise.setException(std::current_exception());
            }
        });
}

} // namespace velotrine
