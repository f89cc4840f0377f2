#pragma once

#include <QImage>
#include <QPainter>
#include <QPoint>
#include <QPointF>
#include <QRectF>
#include <QSize>
#include <QTransform>

#include <cstddef>
#include <optional>

namespace velotrine {

// A block's layers flattened into one picture at the block's sub-pixel place on the device, so
// that an unchanged block is copied in one go. Each layer is blended into it at the painter's
// opacity and the picture copied over at full opacity: blending is associative, so it looks as
// the layers drawn one by one but for rounding. Only where pixels are copied one to one (a
// shift, at the device's own ratio of pixels per point) and blended over. Main thread.
struct FlatBlockPicture {
    // Where the picture of a block in `rect` goes on the device.
    struct Place {
        QPoint base; // the picture's top left, device pixels
        QSize size; // device pixels
        double ratio = 1; // device pixels per point
        QPointF phase; // the block's top left from `base`, device pixels
        QTransform transform; // the painter's points onto the picture
    };
    // None where the painter does not copy pixels one to one, or the block is wider or taller
    // than `widest` device pixels.
    static std::optional<Place> placeFor(const QPainter& painter, const QRectF& rect, int widest);

    QImage image;
    QPointF phase;
    double opacity = 1;
    QPainter::RenderHints hints;

    // A blank picture for `place`, to be drawn as `painter` would draw.
    static FlatBlockPicture blank(const QPainter& painter, const Place& place);
    // Whether this picture shows the block at `place` as `painter` would draw it.
    bool fits(const QPainter& painter, const Place& place) const;
    // Sets `inner`, open on the image, up as `painter` is, in the painter's points.
    void setUp(QPainter& inner, const QPainter& painter, const Place& place) const;
    void drawAt(QPainter& painter, const Place& place) const;
    std::size_t bytes() const { return std::size_t(image.sizeInBytes()); }
};

} // namespace velotrine
