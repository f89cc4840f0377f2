#pragma once

namespace velotrine {

// The zoom camera of one export frame: magnification (1 = none), anchor, the top-left corner
// of the visible window in unit coordinates of the plate (y down), and the motion-blur
// radius in output pixels while the camera moves.
struct ExportZoomFrame {
    double scale = 1;
    double anchorX = 0.5;
    double anchorY = 0.5;
    double windowMinX = 0;
    double windowMinY = 0;
    double motionBlur = 0;
    bool operator==(const ExportZoomFrame&) const = default;
};

} // namespace velotrine
