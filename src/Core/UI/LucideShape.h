#pragma once

#include "Core/UI/Lucide.h"
#include "Core/UI/LucideLoader.h"

#include <QPainterPath>
#include <QRectF>

namespace velotrine {

// An icon's outline scaled by min(width, height) / 24 and centred in a rectangle. Each
// element is its own figure, open or closed as drawn; nothing is filled. Parsing the path
// data on every request costs about 30 us an icon, too much for toolbars that repaint
// dozens of icons, so the loader keeps each icon's outline in its 24-unit box once built
// and a request only maps it. Main thread.
class LucideShape {
public:
    static QPainterPath path(Lucide::Icon icon, const QRectF& rect);
    static QPainterPath path(Lucide::Icon icon, const QRectF& rect, LucideLoader& loader);
    // The outline in the 24-unit box, parsed afresh from `elements`.
    static QPainterPath unitPath(const LucideElements& elements);
};

} // namespace velotrine
