#pragma once

#include "App/UserErrorText.h"

#include <qcoro/qcorofuture.h>
#include <qcoro/qcorotask.h>

#include <QFuture>

#include <optional>

namespace velotrine {

// A future awaited on the main thread: its value, or the user's text of why it failed.
template <typename T> struct AwaitOutcome {
    std::optional<T> value;
    std::optional<QString> failure;
};

template <typename T> QCoro::Task<AwaitOutcome<T>> outcomeOf(QFuture<T> future)
{
    AwaitOutcome<T> outcome;
    try {
        outcome.value = co_await future;
    } catch (const std::exception& error) {
        outcome.failure = userErrorText(error);
    }
    co_return outcome;
}

// The same for a call that gives nothing back: none when it succeeded.
inline QCoro::Task<std::optional<QString>> failureOf(QFuture<void> future)
{
    try {
        co_await future;
    } catch (const std::exception& error) {
        co_return userErrorText(error);
    }
    co_return std::nullopt;
}

} // namespace velotrine
