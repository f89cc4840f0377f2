#include "Core/Timeline/CompositionLayoutPreset.h"

#include <algorithm>

namespace velotrine::CompositionLayout {

namespace {

using P = CompositionLayoutPreset;

constexpr double kSmallestSide = 0.05;
constexpr double kPlateRadius = 0.012; // asked for screen and b-roll tiles; below the 0.02 that rounds
constexpr double kRoundCorner = 0.5; // webcam corner pictures

// x when it is a number of at least `low`, else `low`.
double atLeast(double x, double low) { return x >= low ? x : low; }

struct Slot {
    double cx = 0.5;
    double cy = 0.5;
    double width = 1;
    double height = 1;
};

// One picture of aspect `a` fitted into a slot. K converts between the normalised axes, so
// that the picture keeps its aspect in canvas pixels.
LayerTransform fitTransform(const Slot& slot, double a, double K, double cornerRadius)
{
    const double bw = std::max(slot.width, kSmallestSide);
    const double bh = std::max(slot.height, kSmallestSide);
    double width = 0;
    double height = 0;
    if (a > (bw / bh) * K) {
        width = bw;
        height = bw * K / a;
    } else {
        height = bh;
        width = bh * a / K;
    }
    LayerTransform t = LayerTransform::identity;
    t.x = slot.cx;
    t.y = slot.cy;
    t.width = std::min(std::max(width, kSmallestSide), bw);
    t.height = std::min(std::max(height, kSmallestSide), bh);
    t.cornerRadius = cornerRadius > 0.02 ? cornerRadius : 0.0;
    t.maskShape = LayerTransform::MaskShape::rounded;
    t.contentFit = LayerTransform::ContentFit::fit;
    return t;
}

CanvasGuide V(double x) { return { QUuid::createUuid(), CanvasGuide::Orientation::vertical, x }; }
CanvasGuide H(double y) { return { QUuid::createUuid(), CanvasGuide::Orientation::horizontal, y }; }

// A corner picture w wide and h high whose outer edges lie at the given right and bottom
// (or top) lines.
Slot bottomRightCorner(double w, double h, double right, double bottom)
{
    return { right - w / 2, bottom - h / 2, w, h };
}

WebcamLayout pictureInPicture(WebcamLayout::Corner corner, double margin, double cornerRadius, double size)
{
    WebcamLayout webcam;
    webcam.visible = true;
    webcam.corner = corner;
    webcam.margin = margin;
    webcam.cornerRadius = cornerRadius;
    webcam.size = size;
    webcam.shape = WebcamLayout::Shape::rectangle;
    webcam.mirror = true;
    webcam.borderColorHex = QStringLiteral("#FFFFFF");
    webcam.borderOpacity = 0.85;
    webcam.borderWidth = 2.0;
    webcam.shadowOpacity = 0.35;
    webcam.entrance = WebcamLayout::Motion::slide;
    webcam.exit = WebcamLayout::Motion::fade;
    webcam.entranceDuration = 0.5;
    webcam.exitDuration = 0.35;
    webcam.syncWithZoom = false;
    webcam.invertZoomSync = false;
    webcam.zoomedSizeFactor = 0.45;
    return webcam;
}

} // namespace

QString title(CompositionLayoutPreset preset)
{
    switch (preset) {
    case P::soloCenter:
        return QStringLiteral("Centered");
    case P::soloLeft:
        return QStringLiteral("Offset Left");
    case P::soloRight:
        return QStringLiteral("Offset Right");
    case P::soloTop:
        return QStringLiteral("Offset Top");
    case P::soloBottom:
        return QStringLiteral("Offset Bottom");
    case P::duoSideBySide:
        return QStringLiteral("Side by Side");
    case P::duoTopBottom:
        return QStringLiteral("Top / Bottom");
    case P::duoFocusPiP:
        return QStringLiteral("Focus + PiP");
    case P::stackedRight:
        return QStringLiteral("Main + Stacked Right");
    case P::focusPiP:
        return QStringLiteral("Focus + Corner PiPs");
    case P::sideBySide:
        return QStringLiteral("Side by Side + PiP");
    case P::stackedLeft:
        return QStringLiteral("Main + Stacked Left");
    case P::stackedBottom:
        return QStringLiteral("Main + Stacked Bottom");
    case P::topBottom:
        return QStringLiteral("Top / Bottom + PiP");
    case P::stackedTop:
        return QStringLiteral("Main + Stacked Top");
    }
    return {};
}

QList<CompositionLayoutPreset> available(double canvasAspect, int pictureCount)
{
    enum class Shape { portrait, landscape, square };
    const Shape shape = canvasAspect < 0.92 ? Shape::portrait : canvasAspect > 1.08 ? Shape::landscape : Shape::square;
    if (pictureCount < 2) {
        switch (shape) {
        case Shape::landscape:
            return { P::soloCenter, P::soloLeft, P::soloRight };
        case Shape::portrait:
            return { P::soloCenter, P::soloTop, P::soloBottom };
        case Shape::square:
            return { P::soloCenter, P::soloLeft, P::soloRight, P::soloTop, P::soloBottom };
        }
    }
    if (pictureCount == 2) {
        switch (shape) {
        case Shape::landscape:
            return { P::duoSideBySide, P::duoFocusPiP, P::duoTopBottom };
        case Shape::portrait:
            return { P::duoTopBottom, P::duoFocusPiP, P::duoSideBySide };
        case Shape::square:
            return { P::duoSideBySide, P::duoTopBottom, P::duoFocusPiP };
        }
    }
    switch (shape) {
    case Shape::landscape:
        return { P::stackedRight, P::focusPiP, P::sideBySide, P::stackedLeft };
    case Shape::portrait:
        return { P::focusPiP, P::stackedBottom, P::topBottom, P::stackedTop };
    case Shape::square:
        return { P::focusPiP, P::sideBySide, P::topBottom, P::stackedRight, P::stackedBottom };
    }
    return {};
}

Frames frames(CompositionLayoutPreset preset, double canvasAspect, const MediaAspects& media)
{
    const double K = atLeast(canvasAspect, 0.5);
    const double S = atLeast(media.screen, 0.3);
    const double B = atLeast(media.broll.value_or(S), 0.3);
    const double W = atLeast(media.camera.value_or(16.0 / 9.0), 0.3);
    const bool tall = K < 1;

    const auto screen = [&](Slot slot) { return fitTransform(slot, S, K, kPlateRadius); };
    const auto broll = [&](Slot slot) { return fitTransform(slot, B, K, kPlateRadius); };
    const auto camera = [&](Slot slot, double radius) { return fitTransform(slot, W, K, radius); };
    const auto withWebcam = [](Frames result, WebcamLayout::Corner corner, double margin, double radius) {
        result.webcam = pictureInPicture(corner, margin, radius, result.camera->width);
        return result;
    };
    using C = WebcamLayout::Corner;

    switch (preset) {
    case P::soloCenter:
        return { screen({ 0.5, 0.5, 0.91, 0.91 }), {}, {}, CanvasGuide::thirdsAndCenter(), {} };
    case P::soloLeft:
        return { screen({ 0.305, 0.5, 0.52, 0.91 }), {}, {}, { V(0.565), V(0.045), H(0.045), H(0.955) }, {} };
    case P::soloRight:
        return { screen({ 0.695, 0.5, 0.52, 0.91 }), {}, {}, { V(0.435), V(0.955), H(0.045), H(0.955) }, {} };
    case P::soloTop:
        return { screen({ 0.5, 0.305, 0.91, 0.52 }), {}, {}, { H(0.565), H(0.045), V(0.045), V(0.955) }, {} };
    case P::soloBottom:
        return { screen({ 0.5, 0.695, 0.91, 0.52 }), {}, {}, { H(0.435), H(0.955), V(0.045), V(0.955) }, {} };
    case P::duoSideBySide:
        return { screen({ 0.267, 0.5, 0.444, 0.91 }), broll({ 0.733, 0.5, 0.444, 0.91 }), {},
            { V(0.5), H(0.045), H(0.955) }, {} };
    case P::duoTopBottom:
        return { screen({ 0.5, 0.267, 0.91, 0.444 }), broll({ 0.5, 0.733, 0.91, 0.444 }), {},
            { H(0.5), V(0.045), V(0.955) }, {} };
    case P::duoFocusPiP: {
        const double w = tall ? 0.38 : 0.3;
        const double h = std::min(K * w * 0.95, 0.3);
        return { screen({ 0.5, 0.5, 0.88, 0.88 }), broll(bottomRightCorner(w, h, 0.94, 0.94)), {},
            CanvasGuide::thirdsAndCenter(), {} };
    }
    case P::stackedRight:
        return withWebcam({ screen({ 0.335, 0.5, 0.58, 0.91 }), broll({ 0.801, 0.267, 0.308, 0.444 }),
                              camera({ 0.801, 0.733, 0.308, 0.444 }, 0),
                              { V(0.636), H(0.5), V(0.045), V(0.955), H(0.045), H(0.955) }, {} },
            C::bottomRight, 0.045, 14.0);
    case P::focusPiP: {
        const double brollW = tall ? 0.36 : 0.28;
        const double brollH = std::min(K * brollW * 0.9, 0.28);
        const double cameraW = tall ? 0.28 : 0.2;
        const double cameraH = std::min(K * cameraW, 0.24);
        return withWebcam(
            { screen({ 0.5, 0.5, 0.88, 0.88 }), broll({ 0.94 - brollW / 2, 0.06 + brollH / 2, brollW, brollH }),
                camera(bottomRightCorner(cameraW, cameraH, 0.94, 0.94), kRoundCorner), CanvasGuide::thirdsAndCenter(),
                {} },
            C::bottomRight, 0.06, 18.0);
    }
    case P::sideBySide: {
        const double h = std::min(0.22 * K, 0.4);
        return withWebcam(
            { screen({ 0.267, 0.5, 0.444, 0.91 }), broll({ 0.733, 0.5, 0.444, 0.91 }),
                camera({ 0.845, 0.955 - h / 2, 0.22, h }, kRoundCorner), { V(0.5), H(0.045), H(0.955) }, {} },
            C::bottomRight, 0.045, 18.0);
    }
    case P::stackedLeft:
        return withWebcam({ screen({ 0.665, 0.5, 0.58, 0.91 }), broll({ 0.199, 0.267, 0.308, 0.444 }),
                              camera({ 0.199, 0.733, 0.308, 0.444 }, 0),
                              { V(0.364), H(0.5), V(0.045), V(0.955), H(0.045), H(0.955) }, {} },
            C::bottomLeft, 0.045, 18.0);
    case P::stackedBottom:
        return withWebcam({ screen({ 0.5, 0.325, 0.91, 0.56 }), broll({ 0.267, 0.791, 0.444, 0.328 }),
                              camera({ 0.733, 0.791, 0.444, 0.328 }, 0),
                              { H(0.616), V(0.5), H(0.045), H(0.955), V(0.045), V(0.955) }, {} },
            C::bottomRight, 0.045, 18.0);
    case P::topBottom: {
        const double h = std::min(0.32 * K, 0.22);
        return withWebcam(
            { screen({ 0.5, 0.267, 0.91, 0.444 }), broll({ 0.5, 0.733, 0.91, 0.444 }),
                camera({ 0.795, 0.955 - h / 2, 0.32, h }, kRoundCorner), { H(0.5), V(0.045), V(0.955) }, {} },
            C::bottomRight, 0.045, 18.0);
    }
    case P::stackedTop:
        return withWebcam({ screen({ 0.5, 0.675, 0.91, 0.56 }), broll({ 0.267, 0.209, 0.444, 0.328 }),
                              camera({ 0.733, 0.209, 0.444, 0.328 }, 0),
                              { H(0.384), V(0.5), H(0.045), H(0.955), V(0.045), V(0.955) }, {} },
            C::topRight, 0.045, 18.0);
    }
    return { screen({ 0.5, 0.5, 0.91, 0.91 }), {}, {}, CanvasGuide::thirdsAndCenter(), {} };
}

} // namespace velotrine::CompositionLayout
