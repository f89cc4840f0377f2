#pragma once

#include <QCoreApplication>
#include <QMetaObject>
#include <QObject>
#include <QPointer>

#include <functional>

namespace velotrine {

// How a pick or a cancel ends: on a later turn of the main loop, the owner's tear-down when
// the owner still exists, then the taken callback, last, because it may destroy the owner.
// Main thread.
inline void endPickLater(QObject* owner, std::function<void()> tearDown, std::function<void()> callback)
{
    QPointer<QObject> alive(owner);
    QMetaObject::invokeMethod(
        qApp,
        [alive, tearDown = std::move(tearDown), callback = std::move(callback)] {
            if (alive && tearDown)
                tearDown();
            if (callback)
                callback();
        },
        Qt::QueuedConnection);
}

} // namespace velotrine
