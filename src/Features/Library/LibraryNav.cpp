#include "Features/Library/LibraryNav.h"

#include <QCoreApplication>

namespace velotrine {

QString libraryNavLabel(LibraryNav nav)
{
    switch (nav) {
    case LibraryNav::projects:
        return QCoreApplication::translate("LibraryNav", "Projects");
    case LibraryNav::assets:
        return QCoreApplication::translate("LibraryNav", "Assets");
    case LibraryNav::screenshots:
        return QCoreApplication::translate("LibraryNav", "Screenshots");
    }
    return {};
}

Lucide::Icon libraryNavIcon(LibraryNav nav)
{
    switch (nav) {
    case LibraryNav::projects:
        return Lucide::Icon::clapperboard;
    case LibraryNav::assets:
        return Lucide::Icon::layers;
    case LibraryNav::screenshots:
        return Lucide::Icon::camera;
    }
    return Lucide::Icon::clapperboard;
}

} // namespace velotrine
