#pragma once

#include "Features/Recording/RecordBar/RecordPanelScreens.h"

#include <QPointF>
#include <QSizeF>
#include <QVariant>

#include <optional>

namespace velotrine {

// Where the record panel goes and how big it is. Pure: every function works on the screens
// it is given, top-left origins, logical pixels.
class RecordPanelPlacement {
public:
    static constexpr double kMargin = 8; // kept between the panel and a screen's usable edge
    static constexpr double kTopGap = 24; // below the top of the screen when first placed
    static constexpr double kTargetGap = 12; // between the panel and a captured area
    static constexpr double kMinimumFitting = 40; // a smaller fitting size is not laid out yet
    static constexpr double kExactHeightBelow = 200; // requested heights below this are used exactly
    static constexpr double kIgnoredChange = 0.5;

    // The top-left moved just far enough to keep `size` 8 px inside a screen's usable area;
    // a panel too big to fit keeps its left and top edges inside and overhangs right and bottom.
    static QPointF clampOrigin(QPointF origin, QSizeF size, const RecordPanelScreens& screens);
    // Centred on the main screen, 24 px below its top; none without screens.
    static std::optional<QPointF> originNearTop(QSizeF size, const RecordPanelScreens& screens);
    // Next to a captured rectangle: to its left, or inside it near its left edge; none when the
    // rectangle is 8 px or less on a side or there is no panel size.
    static std::optional<QPointF> originBesideTarget(QRectF target, QSizeF size, const RecordPanelScreens& screens);

    // The size of a first show (fitting size, or 72 x 560 before layout), at least `minimum`.
    static QSizeF showSize(QSizeF fitting, QSizeF minimum);
    // The size resizeToFit gives for a requested size and the content's fitting size.
    static QSizeF fitSize(QSizeF requested, QSizeF fitting);
    // Whether the window must change to reach `target`.
    static bool needsResize(QSizeF current, QSizeF target);

    // A stored origin ({"x", "y"} numbers); none when missing, not numeric or not finite.
    static std::optional<QPointF> parseOrigin(const QVariant& stored);
};

} // namespace velotrine
