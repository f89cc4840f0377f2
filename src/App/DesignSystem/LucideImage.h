#pragma once

#include "Core/UI/Lucide.h"

#include <QIcon>
#include <QPainterPath>

namespace velotrine {

// Icons for places that take a QIcon (menu items, pickers, tool buttons). The path is
// built once, when the icon is made; the icon engine strokes it in the application
// palette's text colour of each mode (disabled and selected included) at the device pixel
// ratio, so menus tint it like any other icon. Main thread only.
class LucideImage {
public:
    struct Prepared {
        QPainterPath path; // in the square (0, 0, side, side)
        qreal lineWidth = 0; // size × weight / 24, from the requested size
        int side = 1; // the requested size rounded up, at least 1
    };

    static Prepared prepare(Lucide::Icon icon, qreal size, qreal weight);
    // A new icon on every call: callers that reuse one hold on to it.
    static QIcon make(Lucide::Icon icon, qreal size, qreal weight = 2);
};

} // namespace velotrine
