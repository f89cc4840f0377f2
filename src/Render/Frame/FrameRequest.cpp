#include "Render/Frame/FrameRequest.h"

namespace velotrine {

bool FrameRequest::drawsSameFrameAs(const FrameRequest& other) const
{
    if (snapshot != other.snapshot || compositionSeconds != other.compositionSeconds || renderSize != other.renderSize
        || frameIndex != other.frameIndex || omittedLayers != other.omittedLayers || ghosts != other.ghosts
        || drawCursor != other.drawCursor || path != other.path || layers != other.layers
        || transparentCheckerboardSquare != other.transparentCheckerboardSquare
        || backgroundLook != other.backgroundLook || compoundEditGroupID != other.compoundEditGroupID
        || bleed != other.bleed || canvasFrameCornerRadius != other.canvasFrameCornerRadius || camera != other.camera
        || suppressZoomMotionBlur != other.suppressZoomMotionBlur || sourceFrames.size() != other.sourceFrames.size())
        return false;
    for (size_t i = 0; i < sourceFrames.size(); ++i) {
        const CompositionSourceFrame& a = sourceFrames[i];
        const CompositionSourceFrame& b = other.sourceFrames[i];
        if (a.trackId != b.trackId || a.sourceSeconds != b.sourceSeconds || a.image.cacheKey() != b.image.cacheKey()
            || a.pending != b.pending)
            return false;
    }
    return true;
}

} // namespace velotrine
