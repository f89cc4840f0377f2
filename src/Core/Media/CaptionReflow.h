#pragma once

#include "Core/Models/TextClipStyle.h"
#include "Core/Models/TimelineClip.h"

#include <QList>
#include <QPointF>
#include <QSet>
#include <QUuid>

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

// Lines `text` (trimmed) takes in a caption box `layoutWidth` of the canvas wide, measured as
// the caption renderer draws it (at least 1); 0 for empty text.
qsizetype lineCount(
    const TextClipStyle& style, const QString& text, double canvasWidth, double canvasHeight, double layoutWidth);

// True when committing `style` onto the top-level captions of `captions` needs them cut again:
// one word at a time with a caption of several words, captions already cut to single words
// under a larger word limit, or a caption whose text overflows the style's line limit.
bool captionsNeedPackingReflow(
    const QList<TimelineClip>& captions, const TextClipStyle& style, double canvasWidth, double canvasHeight);

// The caption to select after a re-cut: the edited one, else one starting within 0.08 s of
// it, else one with its text, else a selected one, else the first; none for an empty list.
std::optional<QUuid> captionSelectionAfterReflow(
    const QList<TimelineClip>& reflowed, const TimelineClip& edited, const QSet<QUuid>& selectedClipIDs);

} // namespace CaptionReflow

} // namespace velotrine
