#pragma once

#include "Support/EventLoopWait.h"

#include <QFuture>

#include <exception>
#include <gtest/gtest.h>

namespace velotrine::test {

// Runs the event loop until `future` finishes; its failure, or none when it succeeded.
template <typename T> std::exception_ptr waitForFailure(QFuture<T> future)
{
    EXPECT_TRUE(waitUntil([&] { return future.isFinished(); })) << "the future never finished";
    try {
        future.waitForFinished();
        if constexpr (!std::is_void_v<T>)
            (void)future.result();
    } catch (...) {
        return std::current_exception();
    }
    return nullptr;
}

// The text a failure reads in: what() of the exception, or "" when there was none.
inline QString failureText(std::exception_ptr failure)
{
    if (!failure)
        return {};
    try {
        std::rethrow_exception(failure);
    } catch (const std::exception& error) {
        return QString::fromUtf8(error.what());
    } catch (...) {
        return QStringLiteral("(not a std::exception)");
    }
}

} // namespace velotrine::test
