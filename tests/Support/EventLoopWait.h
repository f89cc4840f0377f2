#pragma once

#include <QAbstractEventDispatcher>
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

// Runs the event loop until a pass finds nothing ready to handle (what the main thread was
// handed is done, a queued continuation included), deferred deletes included; false when it is
// still busy after `timeoutMs`. Work on other threads is not waited for.
inline bool runUntilIdle(int timeoutMs = 30000)
{
    QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance();
    QElapsedTimer elapsed;
    elapsed.start();
    for (;;) {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        if (!dispatcher->processEvents(QEventLoop::AllEvents))
            return true;
        if (elapsed.elapsed() >= timeoutMs)
            return false;
    }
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
