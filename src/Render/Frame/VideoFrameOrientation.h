#pragma once

#include <QImage>

#include <optional>

namespace velotrine {

// The orientation of a video track's frames as the export records it. Our decoders already
// turn every frame upright by the stream's display matrix (ARCHITECTURE.md "Frames"), so the
// matrix is carried for the record and for the encoder, and preparing a frame only bounds
// its size. Pure; any thread.
struct VideoFrameOrientation {
    struct Affine {
        double a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0; // the track's preferred transform
        double naturalWidth = 0;
        double naturalHeight = 0;
        bool applyToPixelBuffers = true;
        static Affine identity() { return {}; }
        bool operator==(const Affine&) const = default;
    };

    // The frame, premultiplied ARGB32, scaled down uniformly (smoothly) so that its longer
    // side is at most maxEdge when maxEdge > 1; nothing for a null frame or a side of 1 pixel
    // or less. A frame already within bounds is returned as it is (shared, not copied).
    static std::optional<QImage> orientedImage(const QImage& frame, const Affine& affine, double maxEdge);
};

} // namespace velotrine
