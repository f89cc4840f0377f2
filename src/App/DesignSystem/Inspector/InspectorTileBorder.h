#pragma once

#include <QColor>
#include <QRectF>

class QPainter;

namespace velotrine {

// The border of a selectable tile, drawn inside its edge: the palette's brandAccent 2 px
// wide when selected, otherwise the primary label colour at the caller's opacity 1 px wide.
// The colours are read from the chrome palette when the border is made. Main thread.
struct InspectorTileBorder {
    QColor color;
    qreal width = 1;

    static InspectorTileBorder forTile(bool selected, qreal unselectedOpacity);

    // Strokes the rounded rectangle `tile` (corner radius `radius`) inset by half the width,
    // so the whole stroke lies inside it.
    void paint(QPainter& painter, const QRectF& tile, qreal radius) const;
};

} // namespace velotrine
