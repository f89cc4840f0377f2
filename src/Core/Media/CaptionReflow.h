#pragma once

#include "Core/Models/TextClipStyle.h"
#include "Core/Models/TimelineClip.h"

#include <QList>
#include <QPointF>

#include <optional>

namespace velotrine {

// Re-cuts caption clips after their style changed: every caption takes the style, and when
// the style limits the lines or words a caption may show, the captions' words (with their
// timings) are re-broken into pages that fit those limits in the caption box on the canvas.
// Applying a caption preset and committing a caption style edit both replace the old
// captions with the result. Pure; any thread (text is measured with the drawing's layout).
namespace CaptionReflow {

// Only top-level captions of `captions` are used, in start order. The box width is
// overrideWidth or the first caption's width, at least 0.2, and with a word limit at least
// the width the style's packing suggests. Without limits the captions are restyled in place
// (ids, times and positions kept); with limits they become new clips, one per page, on the
// first caption's lane with its pose, centred at overridePosition when given. One word at a
// time hides spoken and upcoming words; otherwise hidden roles show again. Empty when no
// caption holds a word.
QList<TimelineClip> reflow(const QList<TimelineClip>& captions, const TextClipStyle& style, double canvasWidth,
    double canvasHeight, std::optional<double> overrideWidth = std::nullopt,
    std::optional<double> overrideHeight = std::nullopt, std::optional<QPointF> overridePosition = std::nullopt);

} // namespace CaptionReflow

} // namespace velotrine
