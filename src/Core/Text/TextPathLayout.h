#pragma once

#include "Core/Models/CaptionWordTiming.h"
#include "Core/Models/TextClipStyle.h"

#include <QColor>
#include <QList>
#include <QPointF>
#include <QString>
#include <QStringView>

#include <functional>
#include <optional>

namespace velotrine {

// Laying a styled text along a polyline, and the options of laying it in a box.
namespace TextPathLayout {

// One glyph cluster (a grapheme: emoji and combining sequences stay whole) placed on a path.
struct GlyphPlacement {
    qsizetype start = 0; // UTF-16 range of the cluster in the text
    qsizetype length = 0;
    QPointF position; // centre of the cluster's advance on the path
    double angle = 0; // direction of the path there, radians
    double width = 0; // measured advance (at least 0.5), before compression
};

struct BoxOptions {
    qint64 maxLines = 0; // below 1: no limit
    TextClipStyle::Truncate truncate = TextClipStyle::Truncate::none;
    std::optional<WordRange> highlightRange;
    std::optional<QColor> highlightFill;
    double highlightCornerRadius = 0;
    double highlightPadX = 0;
    double highlightPadY = 0;
    std::optional<QColor> lineBackgroundFill;
    double lineBackgroundCornerRadius = 0;
    double lineBackgroundPadX = 0;
    double lineBackgroundPadY = 0;
};

// The advance of a piece of the text (a cluster), in the path's units.
using Measurer = std::function<double(QStringView cluster)>;

// Places the clusters of `text` along `points` from a fraction of the path's length, aligned;
// text longer than the path is squeezed by narrowing the spacing. Positions are found by
// binary search over cumulative segment lengths.
QList<GlyphPlacement> place(QStringView text, const Measurer& measure, const QList<QPointF>& points, double startT,
    TextClipStyle::Alignment alignment);

// The UTF-16 ranges of the grapheme clusters of a text.
QList<WordRange> graphemeClusters(QStringView text);

// 17 points of an arch over a box (the warp of box text).
QList<QPointF> archWarpPoints(const QRectF& box, double amount);

} // namespace TextPathLayout

} // namespace velotrine
