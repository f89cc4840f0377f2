#pragma once

#include <QImage>
#include <QSizeF>
#include <QString>
#include <QTransform>

#include <optional>

namespace velotrine {

class MediaProbe;
struct MediaTrack;

// The one rule for turning a decoded video frame by its track's preferred transform.
// Transforms use the track-header convention x' = a·x + c·y + tx, y' = b·x + d·y + ty in
// pixels, y down (QTransform(a, b, c, d, tx, ty)).
//
// Our decoders (VideoFrameDecoder and everything over it) already give upright frames, so
// the records made for their frames carry applyToPixelBuffers false and pass through
// unturned; a record read from a file says true when its matrix is not the identity, for
// readers that hand over stored, unturned pictures. Pure; any thread.
struct VideoFrameOrientation {
    struct Affine {
        double a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0; // the track's preferred transform
        double naturalWidth = 0; // the stored, unturned frame size; 0 × 0 when not read
        double naturalHeight = 0;
        bool applyToPixelBuffers = true; // frames from this track still need the turn

        // The identity, natural size 0 × 0, applyToPixelBuffers true: what is used whenever
        // nothing can be read.
        static Affine identity() { return {}; }
        // Not the identity within 0.01 on a, b, c, d and 0.5 on tx, ty.
        bool needsReorient() const;
        QTransform transform() const { return QTransform(a, b, c, d, tx, ty); }
        bool operator==(const Affine&) const = default;
    };

    // Whether a buffer still needs the transform: false for the identity; otherwise true
    // unless the buffer already has the displayed size and not the stored one (within 2
    // pixels). The natural size is the reference when both sides exceed 1, else the buffer's.
    static bool shouldApply(const QTransform& transform, QSizeF bufferSize, QSizeF naturalSize);

    // The image orientation (1 up ... 8, EXIF numbering) of the linear part; each of a, b,
    // c, d must lie strictly within 0.01 of its target; anything else is up.
    static int imageOrientation(const QTransform& transform);

    // The frame in natural orientation, premultiplied ARGB32, scaled first (uniformly, so
    // that its longer side is at most maxEdge when maxEdge > 1), then turned when the record
    // asks for it and shouldApply holds for the unscaled size. Nothing for a null frame or a
    // side of 1 pixel or less. A frame needing neither step is returned shared, not copied.
    static std::optional<QImage> orientedImage(const QImage& frame, const Affine& affine, double maxEdge);
    // The same turn without the size check or scaling; always gives an image.
    static QImage orientedPreviewImage(const QImage& image, const Affine& affine);

    // The record for frames our decoders give from `track`: its matrix and natural size,
    // applyToPixelBuffers false.
    static Affine decodedFrameRecord(const MediaTrack& track);
    // The first video track's record, read through the probe: applyToPixelBuffers is the
    // record's own needsReorient. The identity record when the file cannot be read or has
    // no video track. Blocks while the file's headers are read.
    static Affine preferredTransform(const QString& path, const MediaProbe& probe);
    // The same with applyToPixelBuffers true.
    static Affine previewOrientation(const QString& path, const MediaProbe& probe);
};

} // namespace velotrine
