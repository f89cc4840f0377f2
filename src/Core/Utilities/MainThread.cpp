#include "Core/Utilities/MainThread.h"

#include <QCoreApplication>
#include <QMetaObject>

namespace velotrine {

void postToMainThread(std::function<void()> work)
{
    QCoreApplication* app = QCoreApplication::instance();
    if (!app) {
        work();
        return;
    }
    QMetaObject::invokeMethod(app, std::move(work), Qt::QueuedConnection);
}

} // namespace velotrine
