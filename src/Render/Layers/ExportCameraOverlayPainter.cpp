#include "Render/Layers/ExportCameraOverlayPainter.h"

#include "Core/Models/ColorHex.h"
#include "Core/Models/CompoundLayer.h"
#include "Core/Models/LayerKeyframeSampler.h"
#include "Core/Timeline/LayerFrameStyle.h"
#include "Platform/Imaging/MaskedComposite.h"
#include "Platform/Imaging/OpaquePictures.h"
#include "Platform/Imaging/SmoothScaledDraw.h"
#include "Render/Frame/FrameCaches.h"
#include "Render/Layers/ExportImageOverlayPainter.h"
#include "Render/Layers/ExportLayerSupport.h"
#include "Render/Layers/KeptPictures.h"
#include "Render/Layers/LayerMotion.h"
#include "Render/Layers/PictureKey.h"
#include "Render/Masks/LayerMasks.h"

#include <algorithm>
#include <cmath>

namespace velotrine::ExportFrameRenderer {

namespace {

using Shape = WebcamLayout::Shape;
using Corner = WebcamLayout::Corner;

bool isRight(Corner corner) { return corner == Corner::topRight || corner == Corner::bottomRight; }
bool isBottom(Corner corner) { return corner == Corner::bottomLeft || corner == Corner::bottomRight; }

QPointF anchorOf(const QRectF& rect, Corner corner)
{
    return QPointF(isRight(corner) ? rect.right() : rect.left(), isBottom(corner) ? rect.bottom() : rect.top());
}

// The aspect-filled rectangle of a picture in the bubble, centred.
QRectF aspectFilled(const QImage& picture, const QRectF& rect)
{
    const double q
        = picture.height() > 0 ? double(picture.width()) / picture.height() : double(std::max(picture.width(), 1));
    const double rw = rect.width();
    const double rh = rect.height();
    const bool wider = rh < 1 ? q > rw : q > rw / rh;
    const QSizeF drawn = wider ? QSizeF(q * rh, rh) : QSizeF(rw, rw / q);
    return QRectF(
        rect.x() + (rw - drawn.width()) / 2, rect.y() + (rh - drawn.height()) / 2, drawn.width(), drawn.height());
}

// The bubbles as drawn onto the device (shadow, backing, camera frame and border), for the
// next tick that shows the same camera frame in the same place: the camera runs at about half
// the stage's rate, so each frame is drawn twice and is kept from its first drawing (keeping
// it costs no copy). A few bubbles.
KeptPictures& bubblePictures() { return FrameCacheScope::caches().kept<KeptPictures>(KeptCacheKind::cameraBubbles, 4); }

} // namespace

QRectF webcamBubbleRect(const WebcamLayout& layout, const LayerTransform& pose,
    const WebcamLayout::MotionSample& motion, const QSizeF& canvasSize)
{
    const double w = std::max(pose.width, 0.08);
    const double h = std::isnan(pose.height) || pose.height < 0.08 ? 0.08 : pose.height;
    const double bw = w * canvasSize.width();
    const double bh = isSquarePixels(layout.shape) ? bw : h * canvasSize.height();
    const QPointF centre(
        (pose.x + motion.offsetX) * canvasSize.width(), (pose.y + motion.offsetY) * canvasSize.height());
    const QSizeF size(std::max(bw, 1.0), std::max(bh, 1.0));
    const double x = isRight(layout.corner) ? centre.x() + bw / 2 - size.width() : centre.x() - bw / 2;
    const double y = isBottom(layout.corner) ? centre.y() + bh / 2 - size.height() : centre.y() - bh / 2;
    return QRectF(QPointF(x, y), size);
}

std::optional<QImage> cameraFrame(const CameraExportItem& item, double time, const ExportRenderSnapshot& snapshot,
    const OverlayFrames& overlayFrames, const std::function<void()>* pictureArrived)
{
    const std::optional<VideoItemSource> source = videoItemSource(item, time, snapshot, overlayFrames, pictureArrived);
    if (!source)
        return std::nullopt;
    if (source->ready)
        return source->ready;
    const QString key = scopedFrameCacheKey(
        snapshot.packageURL, QStringLiteral("cam:") + item.relativePath + u'@' + QString::number(source->frameIndex));
    if (std::optional<QImage> cached = cameraFrameCache().get(key))
        return cached;
    if (std::optional<QImage> shared = videoOverlayFrameCache().get(key)) {
        cameraFrameCache().insert(key, *shared, imageCost(*shared));
        return shared;
    }
    std::optional<QImage> frame = grabVideoFrame(source->path, source->sourceTime, std::nullopt);
    if (frame) {
        videoOverlayFrameCache().insert(key, *frame, imageCost(*frame));
        cameraFrameCache().insert(key, *frame, imageCost(*frame));
    }
    return frame;
}

void drawCameraItem(QPainter& painter, double time, const ExportRenderSnapshot& snapshot, const QSizeF& canvasSize,
    const CameraExportItem& item, const OverlayFrames& overlayFrames, const LayerDrawOptions& options)
{
    if (!snapshot.packageURL)
        return;
    const WebcamLayout& layout = snapshot.webcam;
    const double visible = layout.visible ? 1.0 : 0.0;
    const double k = canvasSize.height() / 1080;
    const TimelineClip* clip = snapshot.findClip(item.clipID);
    if (!clip || !CompoundLayer::isLayerVisible(*clip, time, snapshot.clipLookups()))
        return;
    const WebcamLayout::MotionSample motion = layout.motionSample(time, item.motionStart, item.motionEnd);
    const LayerTransform pose
        = LayerKeyframeSampler::transform(time - item.start, item.transform, item.keyframes, item.autoAnimate);
    const double opacity = effectiveOpacity(pose, *clip, time, snapshot.clipLookups());
    const double alpha = std::clamp(motion.opacity * opacity * visible * options.opacity, 0.0, 1.0);
    // An invisible bubble adds nothing; drawing it would only cost a decode.
    if (!(alpha > 0))
        return;
    const std::optional<QImage> frame = cameraFrame(item, time, snapshot, overlayFrames, options.pictureArrived);
    if (!frame || frame->isNull())
        return;
    const QImage picture = applyLook(*frame, item.look);

    const QRectF rect = webcamBubbleRect(layout, pose, motion, canvasSize);
    double radius = 0;
    if (layout.shape == Shape::rounded)
        radius = std::max(layout.cornerRadius, 4.0) * k;
    else if (layout.shape == Shape::circle)
        radius = std::min(rect.width(), rect.height()) / 2;
    const QPainterPath bubble = roundedRectPath(rect, radius);
    const QPointF anchor = anchorOf(rect, layout.corner);
    const double f = std::max(motion.scale * layout.zoomSyncScale(time, snapshot.zooms), 0.05);
    const double border = std::max(layout.borderWidth, 1.0) * k;
    const double margin = 38 + border;

    CompoundLayer::applyGroupClipMask(
        painter, *clip, time, snapshot.clipLookups(), canvasSize,
        [&](QPainter& target) {
            target.save();
            target.translate(anchor);
            target.scale(f, f);
            target.translate(-anchor);
            target.setOpacity(alpha);
            const QRectF area = rect.adjusted(-margin, -margin, margin, margin);
            const bool mirrored = layout.mirror && !item.holdsFrame;
            // Everything the bubble's pixels follow from.
            QByteArray key;
            PictureKey::appendPainter(key, target);
            if (const QPaintDevice* device = target.device())
                PictureKey::append(key, QSize(device->width(), device->height()));
            for (const double value : { area.x(), area.y(), area.width(), area.height(), rect.x(), rect.y(),
                     rect.width(), rect.height(), radius, border, layout.shadowOpacity, layout.borderOpacity })
                PictureKey::append(key, value);
            // Up to here, the shadow and the backing, which every camera frame in this place is
            // drawn over.
            const qsizetype baseKeyLength = key.size();
            PictureKey::append(key, picture.cacheKey());
            PictureKey::append(key, mirrored);
            key.append(layout.borderColorHex.toUtf8());
            if (const std::optional<QImage> kept = bubblePictures().find(key)) {
                drawLayerPicture(target, *kept);
                target.restore();
                return;
            }
            const auto drawBase = [&](QPainter& bubbleLayer) {
                bubbleLayer.setRenderHint(QPainter::Antialiasing);
                if (layout.shadowOpacity > 0.01) {
                    QColor shadow(0, 0, 0);
                    shadow.setAlphaF(float(std::min(layout.shadowOpacity, 1.0)));
                    LayerMotion::fillDropShadow(bubble, bubbleLayer, shadow, QPointF(0, 4), 10, Qt::black);
                }
                bubbleLayer.fillPath(bubble, Qt::black);
            };
            const auto drawFrame = [&](QPainter& bubbleLayer) {
                bubbleLayer.setRenderHint(QPainter::Antialiasing);
                bubbleLayer.save();
                // The layer's clip before this one is its rectangle, which holds the bubble
                // with its margin to spare: the clip is the path's alone.
                const SmoothScaledDraw::PathClip clip { bubble, bubbleLayer.transform() };
                bubbleLayer.setClipPath(bubble, Qt::IntersectClip);
                if (mirrored) {
                    bubbleLayer.translate(rect.x() + rect.right(), 0);
                    bubbleLayer.scale(-1, 1);
                }
                bubbleLayer.setRenderHint(QPainter::SmoothPixmapTransform);
                const QRectF shown = aspectFilled(picture, rect);
                const SmoothScaledDraw::SourceAlpha alpha = OpaquePictures::isOpaque(picture)
                    ? SmoothScaledDraw::SourceAlpha::opaque
                    : SmoothScaledDraw::SourceAlpha::unknown;
                if (!SmoothScaledDraw::draw(bubbleLayer, shown, picture, alpha, &clip))
                    bubbleLayer.drawImage(shown, picture);
                bubbleLayer.restore();
                if (layout.borderOpacity > 0.05) {
                    QPen pen(
                        ColorHex::drawingColor(layout.borderColorHex, QColor(255, 255, 255), layout.borderOpacity));
                    pen.setWidthF(border);
                    bubbleLayer.strokePath(bubble, pen);
                }
            };
            // Kept from its second drawing, the base spares each new camera frame its shadow.
            const QByteArray baseKey = key.left(baseKeyLength) + QByteArrayLiteral("|base");
            std::optional<QImage> base = bubblePictures().find(baseKey);
            if (!base && bubblePictures().seenBefore(baseKey)) {
                base = drawnLayer(target, area, drawBase);
                if (!base->isNull())
                    bubblePictures().keep(baseKey, *base);
            }
            QImage drawn = base ? drawnLayerOver(target, area, *base, drawFrame) : QImage();
            if (drawn.isNull())
                drawn = drawnLayer(target, area, [&](QPainter& bubbleLayer) {
                    drawBase(bubbleLayer);
                    drawFrame(bubbleLayer);
                });
            if (!drawn.isNull())
                bubblePictures().keep(key, drawn);
            drawLayerPicture(target, drawn);
            target.restore();
        },
        options.compoundEditGroupID);
}

void clearKeptBubbles() { bubblePictures().clear(); }

std::uint64_t keptBubblesReused() { return bubblePictures().reused(); }

void drawCameraOverlays(QPainter& painter, double time, const ExportRenderSnapshot& snapshot, const QSizeF& canvasSize,
    const OverlayFrames& overlayFrames)
{
    for (const CameraExportItem& item : snapshot.cameraOverlays) {
        if (item.isActive(time))
            drawCameraItem(painter, time, snapshot, canvasSize, item, overlayFrames, {});
    }
}

} // namespace velotrine::ExportFrameRenderer
