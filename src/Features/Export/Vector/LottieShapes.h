#pragma once

#include "Core/Models/ShapeClipStyle.h"
#include "Features/Export/Vector/LottieDocument.h"

#include <QPainterPath>

#include <array>

namespace velotrine::LottieExportService {

// A shape clip as one shape layer: its outline, fill, stroke and group transform in one group.
// Locally drawn in its box and moved by the layer transform; keyframed outlines when the
// outline itself changes; outlines posed into canvas pixels (256 points each, keyframed) when
// the shape is turned about X or Y beyond the tilt threshold, the layer then moving only its
// opacity. Groups are flattened before this; their opacity is not applied. Export thread.
void writeShapeLayer(const TimelineClip& clip, LottieDocument& doc);

// A path value {"c","i","o","v"}: each subpath's elements as vertices with tangents relative
// to them (a cubic's controls; a quadratic arrives as a cubic with the 2/3 controls), only
// "v" offset. A subpath that ends on its start is closed: its returning vertex merges into the
// first, which takes its incoming tangent. One closed subpath closes the whole value; an empty
// path is the line (-1, 0) to (1, 0).
void lottiePathValue(JsonTextWriter& w, const QPainterPath& path, double offsetX, double offsetY);

// A shape item's object (of a layer's "shapes" or a group's "it"), opened with its "ty" first:
// readers such as rlottie take an item's type from its first key. The caller writes the other
// keys in sorted order and closes it.
void beginShapeItem(JsonTextWriter& w, const char* type);
// A fill of one colour: "c" [rgb, 1], "nm" "Fill", "o", "r" 1.
void solidFillItem(JsonTextWriter& w, const QString& hex, double opacityPercent);
// The identity "tr" that ends every group.
void groupTransformItem(JsonTextWriter& w);

// "#RRGGBB" or "RRGGBB" (blanks trimmed) as three components 0...1; any other text (eight
// digits, three digits, words) is white.
std::array<double, 3> rgb(const QString& colour);

} // namespace velotrine::LottieExportService
