#include "Features/Export/ExportStillFrames.h"

#include "Core/Export/ExportPixelSize.h"
#include "Core/Models/CompoundLayer.h"
#include "Core/Models/LayerKeyframeSampler.h"
#include "Core/Models/VelotrineProject.h"
#include "Core/Timeline/CanvasPresentationLayout.h"
#include "Core/Timeline/CanvasScreenPlateGeometry.h"
#include "Core/Timeline/OverlayPlaybackSlot.h"
#include "Core/Utilities/VelotrineError.h"
#include "Render/Frame/ExportFrameGeometry.h"
#include "Render/Frame/ExportRenderSnapshot.h"
#include "Render/Frame/FrameRenderer.h"
#include "Render/Plate/ExportPlateRenderer.h"

#include <algorithm>
#include <cmath>

namespace velotrine::ExportFrameRenderer {

namespace {

constexpr double kLargestSide = 32767;

std::shared_ptr<const ExportRenderSnapshot> stillSnapshot(
    const VelotrineProject& project, const QString& packageURL, QSize size, ExportSettings::QualityProfile quality)
{
    return std::make_shared<const ExportRenderSnapshot>(ExportRenderSnapshot::make(
        project, packageURL, QSizeF(size), 0, VideoFrameOrientation::Affine::identity(), {}, {}, quality, 30));
}

// The frame of the screen clip that shows at the time, best effort.
std::optional<QImage> screenSource(double seconds, const ExportRenderSnapshot& snapshot)
{
    QList<TimelineClip> visible;
    for (const TimelineClip& clip : snapshot.screenClips) {
        if (CompoundLayer::isLayerVisible(clip, seconds, snapshot.timelineClips))
            visible.append(clip);
    }
    const QList<TimelineClip> active = OverlayPlaybackSlot::preferredActiveClips(seconds, visible);
    if (active.isEmpty())
        return std::nullopt;
    return sampledScreenFrame(active.first(), seconds, snapshot);
}

} // namespace

QSize stillRenderSize(const QSizeF& size)
{
    const auto side = [](double value) {
        if (!std::isfinite(value) || std::abs(value) > kLargestSide)
            throw VelotrineError::exportFailed(QStringLiteral("The frame size is out of range."));
        return std::llround(value);
    };
    return evenEncodedSize(side(size.width()), side(size.height()));
}

QImage stillFrame(std::shared_ptr<const ExportRenderSnapshot> snapshot, double seconds,
    std::vector<CompositionSourceFrame> sources, FramePath path, const QString& failure)
{
    FrameRequest request;
    request.compositionSeconds = seconds;
    request.sourceFrames = std::move(sources);
    request.snapshot = std::move(snapshot);
    request.path = path;
    const QSize size = request.snapshot ? request.snapshot->renderSize.toSize() : QSize();
    request.allocateDestination = [&] {
        QImage destination(size, QImage::Format_ARGB32_Premultiplied);
        if (destination.isNull())
            throw VelotrineError::exportFailed(failure);
        return destination;
    };
    return FrameRenderer::render(request);
}

QImage renderParityFrame(const VelotrineProject& project, const QString& packageURL, double seconds, const QSizeF& size,
    ExportSettings::QualityProfile quality)
{
    const QSize pixels = stillRenderSize(size);
    return stillFrame(stillSnapshot(project, packageURL, pixels, quality), seconds, {}, FramePath::general,
        QStringLiteral("Could not allocate parity frame"));
}

QImage stillImage(const VelotrineProject& project, const QString& packageURL, double seconds, double maxPixelSize)
{
    const double w = double(std::max<std::int64_t>(project.canvas.width, 2));
    const double h = double(std::max<std::int64_t>(project.canvas.height, 2));
    const double longest = std::max(w, h);
    const double s = longest > maxPixelSize ? maxPixelSize / longest : 1.0;
    const QSize pixels = stillRenderSize(QSizeF(w * s, h * s));
    const auto snapshot = stillSnapshot(project, packageURL, pixels, ExportSettings::QualityProfile::balanced);
    std::vector<CompositionSourceFrame> sources;
    if (const std::optional<QImage> source = screenSource(seconds, *snapshot))
        sources.push_back(CompositionSourceFrame { snapshot->sourceTrackID, *source, seconds });
    return stillFrame(
        snapshot, seconds, std::move(sources), FramePath::any, QStringLiteral("Could not allocate cover frame"));
}

QRect integralRect(const QRectF& rect)
{
    const int left = int(std::floor(rect.left()));
    const int top = int(std::floor(rect.top()));
    return QRect(QPoint(left, top), QPoint(int(std::ceil(rect.right())) - 1, int(std::ceil(rect.bottom())) - 1));
}

std::optional<QRect> selectionBounds(const QList<TimelineClip>& clips, const VelotrineProject& project, double seconds)
{
    if (clips.isEmpty())
        return std::nullopt;
    const CanvasSettings& canvas = project.canvas;
    const double w = double(std::max<std::int64_t>(canvas.width, 2));
    const double h = double(std::max<std::int64_t>(canvas.height, 2));
    const QSize capture = ExportEncoder::capturePixelSize(project);
    const double p = canvas.isPolished ? canvas.padding : 0.0;
    const QRectF inner(p, p, std::max(w - 2 * p, 1.0), std::max(h - 2 * p, 1.0));
    const auto crop = [](double value) { return std::clamp(value, 0.0, 0.45); };
    const QSizeF visible(
        std::max(std::max(1 - crop(canvas.cropLeft) - crop(canvas.cropRight), 0.05) * capture.width(), 1.0),
        std::max(std::max(1 - crop(canvas.cropTop) - crop(canvas.cropBottom), 0.05) * capture.height(), 1.0));
    QRectF screenRect = inner;
    if (canvas.fitMode == CanvasSettings::FitMode::cover)
        screenRect = CanvasPresentationLayout::aspectFill(visible, inner);
    else if (canvas.fitMode == CanvasSettings::FitMode::fit)
        screenRect = CanvasPresentationLayout::aspectFit(visible, inner);
    if (canvas.isPolished && canvas.screenScale < 0.999) {
        const double k = std::max(canvas.screenScale, 0.5);
        const QPointF centre = screenRect.center();
        screenRect.setSize(screenRect.size() * k);
        screenRect.moveCenter(centre);
    }

    std::optional<QRectF> united;
    for (const TimelineClip& clip : clips) {
        if (project.timeline.isClipHidden(clip))
            continue;
        const double t = clip.kind == ClipKind::freezeFrame ? clip.start.seconds : seconds;
        QRectF box;
        if (clip.track == TrackKind::screen && clip.layerIndex == 0 && clip.kind != ClipKind::group) {
            const LayerTransform pose = CanvasScreenPlate::plateFrameTransform(clip, t);
            if (CanvasScreenPlate::isFullCanvasFrame(pose)) {
                box = screenRect;
            } else {
                const QSizeF size(
                    std::max(std::max(pose.width, 0.05) * w, 8.0), std::max(std::max(pose.height, 0.05) * h, 8.0));
                box = QRectF(QPointF(pose.x * w - size.width() / 2, pose.y * h - size.height() / 2), size);
            }
        } else {
            const LayerTransform pose = LayerKeyframeSampler::transform(
                t - clip.start.seconds, clip.transform, clip.keyframes, clip.autoAnimate);
            const QSizeF size(
                std::max(std::max(pose.width, 0.02) * w, 8.0), std::max(std::max(pose.height, 0.015) * h, 6.0));
            box = QRectF(QPointF(pose.x * w - size.width() / 2, pose.y * h - size.height() / 2), size);
        }
        united = united ? united->united(box) : box;
    }
    if (!united || united->width() < 1 || united->height() < 1)
        return std::nullopt;
    const QRectF cut = united->intersected(QRectF(0, 0, w, h));
    if (cut.width() < 1 || cut.height() < 1)
        return std::nullopt;
    return integralRect(cut);
}

} // namespace velotrine::ExportFrameRenderer
