#pragma once

#include "Render/Masks/LayerMasks.h"

#include <QByteArray>
#include <QColor>
#include <QPainter>
#include <QPainterPath>

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <optional>

namespace velotrine {

// Feathered drawings kept as their masked pictures at the device's pixels, so an unchanged
// feathered shape drawn again (a frame redrawn above a moved layer) is not masked and blurred
// again. Thread-safe, any thread.
class FeatheredPictureCache {
public:
    // Draws exactly as LayerMaskClip::drawClipped(painter, outline, rect, feather, kind, draw),
    // rect being the outline's bounds, or with a kind (wholly inwards, a box's distance field)
    // the box from the painter's origin to their far corner. `drawingKey` holds everything `draw`
    // follows from besides the painter; the rest of the key is the outline, the feather, the
    // kind, the painter's transform, opacity and hints and the device's size, all exactly.
    // Kept from a drawing's second time; a few dozen pictures, 64 MB.
    static void draw(QPainter& painter, const QPainterPath& outline, double feather,
        const std::optional<SoftMaskShape>& kind, const QByteArray& drawingKey,
        const std::function<void(QPainter&)>& draw);

    // draw() for an outline filled and stroked, keyed by what such a drawing follows from: its
    // switches (filled, stroked, joins, alignment), its two colours and its pen's width. A
    // hard edge (0.35 points or less) draws straight: clipping to the outline would cut off an
    // outside stroke.
    static void drawOutline(QPainter& painter, const QPainterPath& outline, double feather,
        const std::optional<SoftMaskShape>& kind, std::initializer_list<int> switches, const QColor& fill,
        const QColor& pen, double width, const std::function<void(QPainter&)>& draw);

    // Forgets every kept picture (the frame caches are cleared with it).
    static void clear();

    // Drawings made from a kept picture since the process started.
    static std::uint64_t picturesReused();
};

} // namespace velotrine
