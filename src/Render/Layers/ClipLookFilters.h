#pragma once

#include "Core/Models/ClipLook.h"
#include "Platform/Imaging/GaussianBlur.h"

#include <QImage>
#include <QPointF>
#include <QRectF>

#include <optional>
#include <vector>

namespace velotrine {

// One look over a stretch of the composition's time line, in seconds.
struct TimedClipLook {
    double start = 0;
    double end = 0;
    ClipLook look;
    bool operator==(const TimedClipLook&) const = default;
};

// The bump that makes a look's fisheye (bumpDistorted of LensFilters.h).
struct FisheyeFilter {
    QPointF centre;
    double radius = 0;
    double scale = 0;
};

// Plays frames through one look, or through looks that change over time: the stand-in for
// a video composition with a filter handler. The looks are captured when it is made. A
// frame (already upright, as the decoder delivers it) is clamped to its rectangle, graded
// with that rectangle as working extent and cropped back to it. Any thread; frames may be
// graded concurrently.
class LookVideoComposition {
public:
    explicit LookVideoComposition(std::vector<TimedClipLook> timedLooks);

    // The look at a composition time: the first entry, in order, with
    // start - 0.0005 <= t < end - 0.0005; the all-zero look when none matches.
    ClipLook look(double seconds) const;
    QImage frame(const QImage& source, double seconds) const;
    const std::vector<TimedClipLook>& timedLooks() const { return m_timedLooks; }

private:
    std::vector<TimedClipLook> m_timedLooks;
};

// A clip's look as an image filter chain, the same for the preview, stills and every export.
// Stages, in order, each only above its threshold:
//     colour controls   (|brightness|, |contrast| or |saturation| > 0.002):
//                       brightness x 0.45, contrast 1 + contrast x 0.55, saturation
//                       1 + saturation (applyColorControls);
//     temperature       (|warmth| > 0.002): neutral 6500 + warmth x 2400 K, target 6500 K;
//     Gaussian blur     (blur > 0.01): radius blur x 14 (pixels), cropped to the working extent;
//     fisheye           (fisheye > 0.01): fisheyeCIFilter, cropped to the working extent;
//     vignette          (vignette > 0.01): intensity 1.5 x vignette, radius 1.8 + 1.4 x vignette.
// Negative vignette, blur and fisheye do nothing. Pure functions, any thread.
struct ClipLookFilters {
    // The core chain. `edges` says what lies around the picture: clamp for a frame clamped to
    // its extent (the video road), transparent for a plain picture. The working extent is
    // used when finite and larger than 1 x 1, else the picture's rectangle; pixels outside it
    // are transparent after the blur or the fisheye. A look whose every stage is below its
    // threshold returns the picture itself.
    static QImage applying(
        const ClipLook& look, const QImage& image, std::optional<QRectF> workingExtent, EdgeMode edges);
    // The export compositor's form: the picture graded without working extent, its edges
    // unclamped; nothing for a null picture.
    static std::optional<QImage> applying(const ClipLook& look, const QImage& image);
    // Centre of the extent, radius hypot(width, height) x 0.52, scale min(amount x 0.85,
    // 0.92); nothing for amounts of 0.01 or less or an extent that is not finite and larger
    // than 1 x 1.
    static std::optional<FisheyeFilter> fisheyeCIFilter(const QRectF& extent, double amount);
    // Whether the chain blurs: its radius counts in the picture's pixels, so the same look on a
    // smaller picture of the same frame blurs more.
    static bool blurs(const ClipLook& look);
    // Stills in the canvas: a neutral look (ClipLook::isIdentity) returns the same picture.
    static QImage gradedNSImage(const QImage& image, const ClipLook& look);
    // Nothing for a neutral look.
    static std::optional<LookVideoComposition> videoComposition(const ClipLook& look);
    // Nothing when the list is empty or every look in it is neutral.
    static std::optional<LookVideoComposition> videoComposition(const std::vector<TimedClipLook>& timedLooks);
};

} // namespace velotrine
