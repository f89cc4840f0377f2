#pragma once

#include <QColor>
#include <QPainterPath>
#include <QRectF>

class QPainter;

namespace velotrine {

// The few symbols the controls, banners and cursors draw by name. Where a line icon has
// the same meaning it is used (chevrons-up-down, check, chevron-right, search, film, sparkles,
// globe, image, share, scan, pen); the rest
// are drawn from paths of our own.
class SystemSymbol {
public:
    enum class Name {
        chevronUpChevronDown,
        checkmark,
        chevronRight,
        infoCircleFill,
        link,
        linkBadgePlus,
        magnifyingGlass,
        xmarkCircleFill,
        // The export dialog's formats and progress.
        playRectangleFill,
        filmFill,
        sparklesRectangleStack,
        globe,
        curlybracesSquareFill,
        scribbleVariable,
        photoFill,
        squareAndArrowUp,
        timer,
        checkmarkCircleFill,
        aspectratio,
        viewfinder,
        filmStack,
        // The timeline toolbar's customise button and pull-downs.
        sliderHorizontal3,
        chevronDown,
        // The cursor inspector's last fallback picture: the enhanced cursor's own arrow.
        cursorArrow,
    };
    enum class Weight { regular, medium, semibold, bold };

    // Draws `name` `pointSize` pixels high, centred in `rect`.
    static void paint(
        QPainter& painter, Name name, const QRectF& rect, qreal pointSize, Weight weight, const QColor& color);
    // The stroke width of a symbol of `pointSize` at `weight`.
    static qreal lineWidth(qreal pointSize, Weight weight);
};

} // namespace velotrine
