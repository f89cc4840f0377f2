#pragma once

#include "Core/Models/TextClipStyle.h"
#include "Core/Text/TextFrame.h"

#include <QPointF>
#include <QRectF>

#include <memory>
#include <optional>

namespace velotrine {

// Where a styled text's lines sit in a text box: broken at the box width and anchored
// vertically. The renderer draws through it and the in-place editor types through it, so the
// lines break and land at the same places in both. Any thread.
struct TextBoxLayout {
    // What a block taller than its box does.
    enum class Overflow {
        anchored, // placed by the anchor, hanging over the box (the renderer)
        fromTop, // at the top of the box whatever the anchor (the editor)
    };

    struct Options {
        qint64 maxLines = 0; // below 1: every line
        bool truncateTail = false; // the last kept line ends with "…"
        Overflow overflow = Overflow::anchored;
    };

    std::shared_ptr<const TextFrame> frame;
    // Added to the frame's line origins to place them in the box's coordinates.
    QPointF origin;
    double blockTop = 0; // box coordinates
    double blockHeight = 0; // whole points, at least 1

    // None for a box 1 point or less on a side; an empty text gives one empty line (where the
    // editor's caret stands) unless `keepsEmpty` is false. Only the part of the text the box
    // can show is laid out (ShownTextLimit.h); the frame's text is that part.
    static std::optional<TextBoxLayout> make(const AttributedText& text, const QRectF& box,
        TextClipStyle::VerticalAnchor vertical, const Options& options, bool keepsEmpty = false);
};

} // namespace velotrine
