#pragma once

#include <QColor>
#include <QImage>
#include <QPoint>
#include <QRect>
#include <QRectF>
#include <QTransform>

#include <optional>
#include <vector>

class QPainter;

namespace velotrine {

// The stage's outline: 1 point inside the canvas frame, in the given colour. Stroked onto a
// large frame, Qt's raster engine hands the outline's thousands of short spans to its thread
// pool in small batches, which costs more than copying the whole frame; so the outline, once
// its place, size and colour have held for two paints, is kept as the device pixels of its
// four edge bands and laid on as they are: the same pixels as the stroke. Only a pen wider
// than a device pixel is kept: a thinner one is drawn as a cheap thin line. Main thread only.
class StageFrameOutline {
public:
    static constexpr double kCornerRadius = 2; // points, the canvas frame's

    // Draws the outline of `fitted` (in the painter's user space) through the painter's
    // transform and clip.
    void paint(QPainter& painter, const QRectF& fitted, const QColor& color);

    // Whether the last paint laid on kept bands (for tests).
    bool drewKeptBands() const { return m_drewKept; }

private:
    struct Band {
        QPoint at; // device pixel of the band's top left
        QImage pixels;
    };
    struct Key {
        QTransform toDevice;
        QRectF fitted;
        QRgb color = 0;
        QRect reachable; // device pixels the painter can reach
        bool operator==(const Key&) const = default;
    };

    static void stroke(QPainter& painter, const QRectF& fitted, const QColor& color);
    // The bands of the outline drawn alone at its device place (none when it is all off the
    // device); nothing when a stroked pixel falls outside them.
    static std::optional<std::vector<Band>> keptBands(const Key& key);

    Key m_key;
    int m_paintsWithKey = 0;
    std::optional<std::vector<Band>> m_bands;
    bool m_drewKept = false;
};

} // namespace velotrine
