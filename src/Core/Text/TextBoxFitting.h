#pragma once

#include "Core/Models/LayerTransform.h"
#include "Core/Models/TextClipStyle.h"

#include <QSizeF>

#include <optional>

namespace velotrine {

struct AttributedText;

// Sizing a text clip's box to its laid-out text, as the drawing lays it out, with the room
// that padding, stroke, word emphasis and shadow need. Results are canvas fractions.
namespace TextBoxFitting {

struct NormalizedSize {
    double width = 0;
    double height = 0;
};

// The size of the laid-out text with its decorations; without a constrained width (a
// fraction of the canvas width) the text may be as wide as 92 % of the canvas.
NormalizedSize fittedNormalizedBox(const TextClipStyle& style, double canvasWidth, double canvasHeight,
    std::optional<double> constrainedWidth = std::nullopt);

// The transform resized to the text by `boxSizing`, keeping the anchored edges.
LayerTransform fittedTransform(const TextClipStyle& style, const LayerTransform& transform, double canvasWidth,
    double canvasHeight, bool clampToCanvas);

// The transform moved so its box stays on the canvas as far as the anchoring allows.
LayerTransform clampTransformToCanvas(
    const TextClipStyle& style, const LayerTransform& transform, double canvasWidth, double canvasHeight);

// The frame a text suggests within `width` by `heightLimit` (pixels): the text is laid out
// at the width and the lines whose bottom lies within the limit count (the first line
// always); the size is the widest of them and the height from the top to the last one's
// bottom. A word broken across two lines counts as wide as both lines together, wider than
// `width`. An empty text suggests 0 x 0.
struct SuggestedFrame {
    QSizeF size;
    bool holdsWholeText = true; // no line fell beyond the limit
};
SuggestedFrame suggestedFrame(const AttributedText& text, double width, double heightLimit);

} // namespace TextBoxFitting

} // namespace velotrine
