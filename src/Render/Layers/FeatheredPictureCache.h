#pragma once

#include <QByteArray>
#include <QPainter>
#include <QPainterPath>

#include <cstdint>
#include <functional>

namespace velotrine {

// Feathered drawings kept as their masked pictures at the device's pixels, so an unchanged
// feathered shape drawn again (a frame redrawn above a moved layer) is not masked and blurred
// again. Thread-safe, any thread.
class FeatheredPictureCache {
public:
    // Draws exactly as LayerMaskClip::drawClipped(painter, outline, its bounds, feather, no
    // kind, draw). `drawingKey` holds everything `draw` follows from besides the painter; the
    // rest of the key is the outline, the feather, the painter's transform, opacity and hints
    // and the device's size, all exactly. Kept from a drawing's second time; a few dozen
    // pictures, 64 MB.
    static void draw(QPainter& painter, const QPainterPath& outline, double feather, const QByteArray& drawingKey,
        const std::function<void(QPainter&)>& draw);

    // Forgets every kept picture (the frame caches are cleared with it).
    static void clear();

    // Drawings made from a kept picture since the process started.
    static std::uint64_t picturesReused();
};

} // namespace velotrine
