#include "Features/Recording/RecordBar/RecordPanelScreens.h"

#include <QGuiApplication>
#include <QScreen>

namespace velotrine {

RecordPanelScreens RecordPanelScreens::current()
{
    RecordPanelScreens result;
    const QList<QScreen*> screens = QGuiApplication::screens();
    for (QScreen* screen : screens) {
        result.screens.append({ QRectF(screen->geometry()), QRectF(screen->availableGeometry()) });
        if (screen == QGuiApplication::primaryScreen())
            result.primary = int(result.screens.size()) - 1;
    }
    return result;
}

} // namespace velotrine
