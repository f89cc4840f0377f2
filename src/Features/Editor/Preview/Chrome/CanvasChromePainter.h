#pragma once

#include "Features/Editor/Preview/Chrome/CanvasChromeGeometry.h"

class QPainter;

namespace velotrine {

// Paints a selected layer's chrome over the canvas: the outline, the rotate stalk with its
// knob, the resize knobs and the corner-radius dots, in the geometry's points (so it scales
// with the view zoom), in the palette's brand accent. The knobs' shadows are pixmaps made
// once per knob kind and pixel ratio. Main thread only.
class CanvasChromePainter {
public:
    static void paint(QPainter& painter, const CanvasChromeGeometry& geometry);
};

} // namespace velotrine
