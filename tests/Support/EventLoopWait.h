#pragma once

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QThread>

#include <functional>

namespace velotrine::test {

// Runs the event loop, deferred deletes included, until `done` holds or `timeoutMs` passes;
// returns `done()`.
inline bool waitUntil(const std::function<bool()>& done, int timeoutMs = 30000)
{
    QElapsedTimer elapsed;
    elapsed.start();
    while (!done()) {
        if (elapsed.elapsed() >= timeoutMs)
            return done();
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    return true;
}

// Waits for `done` without running the event loop, so that what another thread posts to the
// main thread meanwhile is not taken yet; returns `done()`.
inline bool waitWithoutEvents(const std::function<bool()>& done, int timeoutMs = 30000)
{
    QElapsedTimer elapsed;
    elapsed.start();
    while (!done()) {
        if (elapsed.elapsed() >= timeoutMs)
            return done();
        QThread::yieldCurrentThread();
    }
    return true;
}

// Runs the event loop for `ms`.
inline void runEventLoop(int ms)
{
    QElapsedTimer elapsed;
    elapsed.start();
    while (elapsed.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

} // namespace velotrine::test
