#include "Features/Export/ExportCpuRenderer.h"

#include "Core/Models/ColorHex.h"
#include "Core/Models/ShapeClipStyle.h"
#include "Core/Timeline/LayerFrameStyle.h"
#include "Core/Timeline/TransitionEffect.h"
#include "Core/Utilities/VelotrineError.h"
#include "Features/Editor/ClipLookFilters.h"
#include "Features/Editor/LayerFeatherMask.h"
#include "Features/Editor/LayerMotion.h"
#include "Features/Export/ExportBackground.h"
#include "Features/Export/ExportFrameGeometry.h"
#include "Features/Export/ExportLayerPainters.h"
#include "Features/Export/ExportPlateMask.h"
#include "Features/Export/ExportPlateRenderer.h"
#include "Platform/Imaging/LanczosScale.h"
#include "Platform/Imaging/ZoomMotionBlur.h"

#include <algorithm>
#include <cmath>

namespace velotrine::ExportFrameRenderer {

namespace {

struct PlateLayer {
    TransitionEffect::Sample sample;
    QImage image;
    bool drawCursor = true;
    std::optional<TimelineClip> clip;
};

// Everything the plate layers of one frame share.
struct PlateFrame {
    QRectF plate;
    QRectF drawRect;
    std::optional<LayerTransform> pose;
    SoftMaskShape kind;
    QPainterPath maskPath;
    bool edged = false;
    double feather = 0;
    std::optional<QColor> matte;
    ZoomLayout::Frame zoom;
    CanvasPresentationLayout::Result layout;
};

bool isNeutral(const ClipLook& look)
{
    return std::abs(look.brightness) < 0.004 && std::abs(look.contrast) < 0.004 && std::abs(look.saturation) < 0.004
        && std::abs(look.warmth) < 0.004 && look.vignette < 0.01 && look.blur < 0.01 && look.fisheye < 0.01;
}

QImage screenPicture(
    const QImage* source, double time, const ExportRenderSnapshot& snapshot, const std::optional<TimelineClip>& active)
{
    if (active && (active->isReversed || active->kind == ClipKind::freezeFrame)) {
        if (std::optional<QImage> still = sampledScreenFrame(*active, time, snapshot))
            return *still;
        if (!source)
            return {};
    }
    if (!source)
        return active ? sampledScreenFrame(*active, time, snapshot).value_or(QImage()) : QImage();
    return VideoFrameOrientation::orientedImage(*source, snapshot.screenPreferredTransform, snapshot.maxSourceEdge)
        .value_or(QImage());
}

// The mask kind of step 9 a and its path in the plate rect.
SoftMaskShape maskKind(const std::optional<LayerTransform>& pose, const QRectF& plate, double radius)
{
    if (!pose)
        return SoftMaskShape::rounded(radius);
    switch (pose->maskShape) {
    case LayerTransform::MaskShape::rectangle:
        return radius > 0.5 ? SoftMaskShape::rounded(radius) : SoftMaskShape::rectangle();
    case LayerTransform::MaskShape::rounded:
        return SoftMaskShape::rounded(radius);
    case LayerTransform::MaskShape::circle:
        return SoftMaskShape::circle();
    case LayerTransform::MaskShape::path:
        return SoftMaskShape::outline(
            ShapeClipStyle::path(pose->maskPathPoints, QRectF(QPointF(0, 0), plate.size()), true));
    }
    return SoftMaskShape::rectangle();
}

QPainterPath maskPathIn(const SoftMaskShape& kind, const QRectF& plate)
{
    QPainterPath path;
    path.setFillRule(Qt::WindingFill);
    switch (kind.kind) {
    case SoftMaskShape::Kind::rounded:
        return roundedRectPath(
            plate, std::max(0.0, std::min(std::min(plate.width(), plate.height()) / 2, kind.radius)));
    case SoftMaskShape::Kind::path:
        path = kind.path.translated(plate.topLeft());
        path.setFillRule(Qt::WindingFill);
        return path;
    case SoftMaskShape::Kind::rectangle:
        path.addRect(plate);
        return path;
    case SoftMaskShape::Kind::circle:
        path.addEllipse(plate);
        return path;
    }
    return path;
}

// The plate geometry of steps 8 and 9.
PlateFrame plateFrame(double time, const ExportRenderSnapshot& snapshot, const std::optional<TimelineClip>& active,
    const QSizeF& canvasSize, const QSizeF& sourceSize, const CanvasPresentationLayout::Result& layout,
    const ZoomLayout::Frame& zoom)
{
    PlateFrame frame;
    frame.zoom = zoom;
    frame.layout = layout;
    if (active)
        frame.pose = plateFrameTransform(*active, time);
    frame.plate = plateRect(active, time, canvasSize, layout, snapshot.canvas);
    const double aspect = sourceSize.width() / std::max(sourceSize.height(), 1.0);
    const LayerTransform merged = mergedPlateCrop(frame.pose.value_or(LayerTransform::identity), layout);
    const LayerFrameStyle::ContentLayout content
        = LayerFrameStyle::contentLayout(frame.plate.width(), frame.plate.height(), merged, std::max(aspect, 0.05));
    frame.drawRect
        = QRectF(frame.plate.x() + content.offsetX, frame.plate.y() + content.offsetY, content.width, content.height);
    const double radius = screenPlateCornerRadius(frame.plate, layout.screenRect, layout.cornerRadius, frame.pose);
    frame.kind = maskKind(frame.pose, frame.plate, radius);
    frame.maskPath = maskPathIn(frame.kind, frame.plate);
    const CanvasSettings& c = snapshot.canvas;
    frame.edged = frame.kind.kind != SoftMaskShape::Kind::rectangle
        || c.cropLeft + c.cropRight + c.cropTop + c.cropBottom > 0.001;
    frame.feather = frame.pose ? LayerMotion::featherPoints(*frame.pose, frame.plate.width(), frame.plate.height()) : 0;
    frame.matte = screenMatteColor(frame.pose);
    return frame;
}

QList<PlateLayer> plateLayers(
    double time, const ExportRenderSnapshot& snapshot, const std::optional<TimelineClip>& active, const QImage& picture)
{
    const std::optional<TransitionEffect::Pair> pair
        = TransitionEffect::pair(time, snapshot.transitions, snapshot.screenClips);
    const auto find = [&](const QUuid& id) -> const TimelineClip* {
        for (const TimelineClip& clip : snapshot.screenClips) {
            if (clip.id == id)
                return &clip;
        }
        return nullptr;
    };
    if (pair) {
        const TimelineClip* outgoing = find(pair->outgoingClipID);
        const TimelineClip* incoming = find(pair->incomingClipID);
        if (outgoing && incoming) {
            const auto sidePicture = [&](const TimelineClip& clip) {
                if (active && active->id == clip.id && !picture.isNull())
                    return picture;
                const double start = clip.start.seconds;
                const double clamped = std::clamp(time, start, start + std::max(clip.duration.seconds, 0.001) - 0.001);
                return sampledScreenFrame(clip, clamped, snapshot).value_or(QImage());
            };
            const bool outgoingCasts = pair->outgoing.opacity >= pair->incoming.opacity;
            return { PlateLayer { pair->outgoing, sidePicture(*outgoing), outgoingCasts, *outgoing },
                PlateLayer { pair->incoming, sidePicture(*incoming), !outgoingCasts, *incoming } };
        }
    }
    return { PlateLayer { TransitionEffect::Sample {}, picture, true, active } };
}

// The picture blurred by the layer's and the camera's blur, and where it is drawn. With
// `visible` (the part of the draw rect that can show), only that part and a margin of three
// radii are blurred: the rest never reaches the frame.
std::pair<QImage, QRectF> blurredPicture(
    const QImage& picture, const QRectF& drawRect, double radius, std::optional<QRectF> visible)
{
    if (!(radius > ZoomMotionBlur::kMinimumRadius) || picture.isNull())
        return { picture, drawRect };
    QRect part = picture.rect();
    if (visible && drawRect.width() > 0 && drawRect.height() > 0) {
        const double sx = picture.width() / drawRect.width();
        const double sy = picture.height() / drawRect.height();
        const double margin = std::ceil(3 * radius) + 2;
        const QRectF inPicture((visible->x() - drawRect.x()) * sx - margin, (visible->y() - drawRect.y()) * sy - margin,
            visible->width() * sx + 2 * margin, visible->height() * sy + 2 * margin);
        part = inPicture.toAlignedRect().intersected(picture.rect());
        if (part.isEmpty())
            return { picture, drawRect };
    }
    const QImage blurred = ZoomMotionBlur::apply(part == picture.rect() ? picture : picture.copy(part), radius);
    const double kx = drawRect.width() / picture.width();
    const double ky = drawRect.height() / picture.height();
    return { blurred,
        QRectF(drawRect.x() + part.x() * kx, drawRect.y() + part.y() * ky, part.width() * kx, part.height() * ky) };
}

// The zoom window's magnification about the plate: the window (windowMin, 1/z of the plate)
// fills the plate.
QTransform zoomTransform(const QRectF& plate, const ZoomLayout::Frame& zoom)
{
    const double z = std::max(zoom.scale, 1.0);
    QTransform t;
    t.translate(plate.x(), plate.y());
    t.scale(z, z);
    t.translate(-plate.x() - plate.width() * zoom.windowMinX, -plate.y() - plate.height() * zoom.windowMinY);
    return t;
}

void drawPicture(
    QPainter& painter, const PlateFrame& frame, const PlateLayer& layer, bool zoomed, bool bounded, bool skipLanczos)
{
    const double radius = layer.sample.blur + frame.zoom.motionBlur;
    std::optional<QRectF> visible;
    QTransform zoomT;
    if (zoomed)
        zoomT = zoomTransform(frame.plate, frame.zoom);
    if (bounded) // only the plate can show: its part of the picture before the zoom
        visible = zoomT.inverted().mapRect(frame.plate);
    const auto [picture, rect] = blurredPicture(layer.image, frame.drawRect, radius, visible);
    painter.save();
    if (zoomed)
        painter.setTransform(zoomT, true);
    drawScreenImage(painter, picture, rect, skipLanczos);
    painter.restore();
}

void drawPlateLayer(QPainter& painter, const PlateFrame& frame, const PlateLayer& layer,
    const ExportRenderSnapshot& snapshot, const QSizeF& canvasSize)
{
    if (layer.sample.opacity <= 0.02)
        return;
    const CanvasSettings& c = snapshot.canvas;
    const QRectF& plate = frame.plate;
    const double alpha
        = std::clamp(frame.pose ? frame.pose->opacity * layer.sample.opacity : layer.sample.opacity, 0.0, 1.0);
    painter.save();
    if (std::abs(layer.sample.offsetX) > 0.0001 || std::abs(layer.sample.offsetY) > 0.0001)
        painter.translate(plate.width() * layer.sample.offsetX, plate.height() * layer.sample.offsetY);
    const bool rotates = std::abs(layer.sample.rotation) > 0.01;
    const bool scales = std::abs(layer.sample.scale - 1) > 0.001;
    if (rotates || scales) {
        painter.translate(plate.center());
        if (rotates)
            painter.rotate(layer.sample.rotation);
        if (scales)
            painter.scale(layer.sample.scale, layer.sample.scale);
        painter.translate(-plate.center());
    }
    const bool bounded = !layer.clip || layer.clip->clipsToBounds;
    const bool zoomed = std::abs(std::max(frame.zoom.scale, 1.0) - 1) > 0.001;

    if (frame.pose && LayerMotion::isTilted(*frame.pose)) {
        LayerTransform pose = *frame.pose;
        pose.opacity = alpha;
        drawTiltedPlate(painter, canvasSize, plate, pose, layer.image, frame.drawRect, frame.layout, c, frame.zoom,
            bounded, snapshot);
        painter.restore();
        return;
    }
    if (frame.pose && std::abs(frame.pose->rotation) > 0.01) {
        painter.translate(plate.center());
        painter.rotate(frame.pose->rotation);
        painter.translate(-plate.center());
    }
    painter.setOpacity(alpha);
    // Path clips (circle and path masks) are antialiased only under this hint.
    painter.setRenderHint(QPainter::Antialiasing, true);

    const auto fillMatte = [&](QPainter& p) {
        p.save();
        p.setRenderHint(QPainter::Antialiasing, true);
        p.fillPath(frame.maskPath, *frame.matte);
        p.restore();
    };
    const bool hasImage = !layer.image.isNull();
    const bool skipLanczos = snapshot.skipLanczosDownscale;
    if (!bounded && zoomed && frame.edged) {
        if (hasImage) {
            painter.save();
            painter.setTransform(zoomTransform(plate, frame.zoom), true);
            drawThroughMask(painter, frame.maskPath, plate, frame.feather, frame.kind, [&](QPainter& p) {
                if (frame.matte)
                    fillMatte(p);
                const auto [picture, rect] = blurredPicture(
                    layer.image, frame.drawRect, layer.sample.blur + frame.zoom.motionBlur, std::nullopt);
                drawScreenImage(p, picture, rect, skipLanczos);
            });
            painter.restore();
        }
    } else if (bounded || frame.edged) {
        if (frame.matte)
            drawThroughMask(painter, frame.maskPath, plate, frame.feather, frame.kind, fillMatte);
        if (hasImage) {
            drawThroughMask(painter, frame.maskPath, plate, frame.feather, frame.kind,
                [&](QPainter& p) { drawPicture(p, frame, layer, zoomed, true, skipLanczos); });
        }
    } else {
        if (frame.matte)
            fillMatte(painter);
        if (hasImage)
            drawPicture(painter, frame, layer, zoomed, false, skipLanczos);
    }

    if (c.isPolished && (bounded || !zoomed) && c.shadowOpacity > 0.01 && layer.drawCursor) {
        painter.save();
        painter.setOpacity(1);
        const double k = plate.width() / std::max(frame.layout.screenRect.width(), 1.0);
        QColor shadow(0, 0, 0);
        shadow.setAlphaF(std::clamp(c.shadowOpacity, 0.0, 1.0));
        drawPlateShadow(painter, frame.maskPath, shadow, QPointF(0, frame.layout.shadowY * k),
            frame.layout.shadowRadius * k, frame.matte.value_or(QColor(0, 0, 0)));
        painter.restore();
    }
    painter.restore();
}

} // namespace

void drawScreenImage(QPainter& painter, const QImage& picture, const QRectF& rect, bool skipLanczos)
{
    if (picture.width() < 2 || picture.height() < 2 || !(rect.width() > 1) || !(rect.height() > 1))
        return;
    const QTransform& m = painter.transform();
    const double fx = std::hypot(m.m11(), m.m21());
    const double fy = std::hypot(m.m12(), m.m22());
    const double tw = std::abs(rect.width() * fx);
    const double th = std::abs(rect.height() * fy);
    if (!skipLanczos && (tw < 0.995 * picture.width() || th < 0.995 * picture.height())) {
        const double scale = th / picture.height();
        const double aspect = (tw / picture.width()) / std::max(scale, 0.0001);
        const QImage downscaled = lanczosScaled(picture, scale, aspect);
        if (!downscaled.isNull()) {
            painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
            painter.drawImage(rect, downscaled);
            return;
        }
    }
    // A picture drawn pixel for pixel needs no interpolation (and takes Qt's plain blit).
    const bool exact = std::abs(tw - picture.width()) < 0.01 && std::abs(th - picture.height()) < 0.01
        && m.type() <= QTransform::TxTranslate;
    painter.setRenderHint(QPainter::SmoothPixmapTransform, !exact);
    painter.drawImage(rect, picture);
}

double screenPlateCornerRadius(
    const QRectF& plate, const QRectF& polishScreenRect, double polishCorner, const std::optional<LayerTransform>& pose)
{
    const double base = polishCorner * plate.width() / std::max(polishScreenRect.width(), 1.0);
    if (!pose)
        return base;
    switch (pose->maskShape) {
    case LayerTransform::MaskShape::rectangle:
        return base > 0.5 ? base : 0.0;
    case LayerTransform::MaskShape::rounded:
        return pose->cornerRadius > 0.02 ? LayerFrameStyle::cornerRadius(*pose, plate.width(), plate.height()) : base;
    case LayerTransform::MaskShape::circle:
        return std::min(plate.width(), plate.height()) / 2;
    case LayerTransform::MaskShape::path:
        return 0.0;
    }
    return base;
}

std::optional<QColor> screenMatteColor(const std::optional<LayerTransform>& pose)
{
    if (!pose || !pose->frameFillHex || pose->frameFillHex->isEmpty())
        return std::nullopt;
    return ColorHex::nsColor(*pose->frameFillHex).value_or(QColor(0, 0, 0));
}

void renderCPU(const QImage* source, QImage& destination, double time, const ExportRenderSnapshot& snapshot,
    const OverlayFrames& overlayFrames, std::optional<ZoomLayout::Frame> camera)
{
    if (destination.isNull() || destination.format() != QImage::Format_ARGB32_Premultiplied)
        throw VelotrineError::exportFailed(QStringLiteral("Could not lock export buffer"));
    const QSizeF size(destination.width(), destination.height());
    const CanvasSettings& c = snapshot.canvas;
    const std::optional<TimelineClip> active = activeScreenClip(time, snapshot);

    QImage picture = screenPicture(source, time, snapshot, active);
    if (!picture.isNull() && active && !isNeutral(active->look))
        picture = ClipLookFilters::applying(active->look, picture).value_or(picture);

    if (!backgroundCoversFrame(c, size))
        destination.fill(Qt::transparent);
    QPainter painter(&destination);
    if (!painter.isActive())
        throw VelotrineError::exportFailed(QStringLiteral("Could not create export context"));
    drawBackground(painter, c, time, snapshot, size);

    // clipContent needs no clip here: the frame is exactly the canvas, so nothing drawn
    // beyond its edges can land in it.
    const QSizeF sourceSize = snapshot.captureAspect.width() > 1 && snapshot.captureAspect.height() > 1
        ? snapshot.captureAspect
        : !picture.isNull()
        ? QSizeF(picture.size())
        : QSizeF(double(std::max<std::int64_t>(c.width, 2)), double(std::max<std::int64_t>(c.height, 2)));
    const ZoomLayout::Frame zoom = camera ? *camera : composedZoomFrame(time, snapshot);
    const CanvasPresentationLayout::Result layout = presentationLayout(c, size, sourceSize);

    if (!snapshot.screenClips.isEmpty()) {
        const PlateFrame frame = plateFrame(time, snapshot, active, size, sourceSize, layout, zoom);
        for (const PlateLayer& layer : plateLayers(time, snapshot, active, picture))
            drawPlateLayer(painter, frame, layer, snapshot, size);
    }

    drawVisualStack(painter, time, snapshot, size, overlayFrames, true);
    drawCursorHook(painter, time, snapshot, zoom, layout, size);

    const double backgroundRadius
        = size.height() / double(std::max<std::int64_t>(c.height, 1)) * c.backgroundCornerRadius;
    if (backgroundRadius > 0.5)
        cutFrameCorners(painter, size, std::min(std::min(size.width(), size.height()) / 2, backgroundRadius));
}

} // namespace velotrine::ExportFrameRenderer
