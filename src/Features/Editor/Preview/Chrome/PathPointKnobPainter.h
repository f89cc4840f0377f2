#pragma once

#include "Features/Editor/Preview/Chrome/CanvasChromeGeometry.h"

class QPainter;

namespace velotrine {

// Paints a selected pen path's point editing over its chrome: the handle lines (out solid,
// in dashed), the handle knobs, then the anchor knobs on top, each knob with its shadow. The
// knobs are pictures made once per kind, colour and pixel ratio, so a paint blurs nothing.
// Main thread only.
struct PathPointKnobPainter {
    static void paint(QPainter& painter, const CanvasChromeGeometry& geometry);

    static constexpr double kAnchorBorder = 2.25;
    static constexpr double kHandleBorder = 2;
    static constexpr double kShadowOpacity = 0.4;
    static constexpr double kShadowRadius = 2.5;
    static constexpr double kShadowOffsetY = 1;
    static constexpr double kOutLineOpacity = 0.75;
    static constexpr double kInLineOpacity = 0.55;
    static constexpr double kLineWidth = 1.5;
};

} // namespace velotrine
