#include "App/DesignSystem/OwnKeysWindow.h"

#include <QVariant>
#include <QWidget>

namespace velotrine::OwnKeysWindow {

namespace {

constexpr const char* kOwnKeysProperty = "velotrineOwnKeys";

} // namespace

void mark(QWidget* window)
{
    if (window)
        window->setProperty(kOwnKeysProperty, true);
}

bool contains(const QWidget* widget)
{
    // Up through the parents, across windows: a menu is a window of its own.
    for (const QWidget* up = widget; up; up = up->parentWidget()) {
        if (up->isWindow() && up->property(kOwnKeysProperty).toBool())
            return true;
    }
    return false;
}

} // namespace velotrine::OwnKeysWindow
