#pragma once

#include "Core/Models/CanvasSettings.h"

#include <QPointF>
#include <QRectF>
#include <QSizeF>

namespace velotrine {

// Where the screen recording sits when a canvas is drawn in a rectangle: the padded inner
// area, the screen rectangle, the plate's extra scale, corner and shadow sizes and the
// canvas crop. The preview, every exporter and the framing editors compute it from the
// canvas settings through `make`. Pure functions; any thread.
struct CanvasPresentationLayout {
    struct Result {
        QRectF inner; // the rectangle inset by the padding
        QRectF screenRect; // where the (cropped) screen content is drawn
        double combinedScale = 1; // extra scale of the screen plate, 0.5...1
        QPointF anchor; // centre of screenRect
        double cornerRadius = 0; // in the rectangle's units
        double shadowRadius = 0;
        double shadowY = 0;
        double cropLeft = 0; // left crop fraction of the recording, 0...0.45
        double cropTop = 0;
        double visibleW = 1; // fraction of the recording's width left after cropping, >= 0.05
        double visibleH = 1;
        bool operator==(const Result&) const = default;
    };

    // k = min (fit) or max (fill) of rect.width / max(aw, 1) and rect.height / max(ah, 1); the
    // result (aw k, ah k) is centred on the rectangle. Aspect sides below 1 divide as 1.
    static QRectF aspectFit(const QSizeF& aspect, const QRectF& inside);
    static QRectF aspectFill(const QSizeF& aspect, const QRectF& inside);

    // The layout of `canvas` drawn in `rect` for a recording of `captureSize` pixels: nominal
    // canvas units scale by rect.width / max(width, 2); padding, corner and shadow sizes apply
    // only to a polished canvas; crops are clamped to 0...0.45 and leave at least 5 %; fit
    // mode cover fills, fit fits and fill stretches the cropped aspect into the inner area.
    static Result make(const CanvasSettings& canvas, const QRectF& rect, const QSizeF& captureSize);
};

} // namespace velotrine
