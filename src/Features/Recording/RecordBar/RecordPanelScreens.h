#pragma once

#include <QList>
#include <QRectF>

namespace velotrine {

// The screens the record panel is placed on, in Qt's logical pixels (top-left origin).
struct RecordPanelScreens {
    struct Screen {
        QRectF frame; // the whole screen
        QRectF usable; // without panels and docks
    };
    QList<Screen> screens; // in the system's order
    int primary = -1; // index of the main screen, -1 for none

    // The screens of the running application.
    static RecordPanelScreens current();
};

} // namespace velotrine
