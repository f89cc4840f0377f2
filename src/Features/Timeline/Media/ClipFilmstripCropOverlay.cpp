#include "Features/Timeline/Media/ClipFilmstripCropOverlay.h"

#include "Core/Models/VelotrineProject.h"
#include "Core/Timeline/CanvasPresentationLayout.h"
#include "Core/Timeline/CanvasScreenPlateCrop.h"
#include "Core/Timeline/CanvasScreenPlateGeometry.h"
#include "Core/Timeline/LayerFrameStyle.h"

#include <algorithm>

namespace velotrine::ClipFilmstripCropOverlay {

namespace {

double filmstripCanvasCrop(double value) { return std::clamp(value, 0.0, kMaximumCanvasCrop); }

} // namespace

QSizeF recordingSize(const VelotrineProject& project, const TimelineClip& clip)
{
    if (const MediaReference* media = findMedia(project.media, clip.mediaID);
        media && media->width && media->height && *media->width > 1 && *media->height > 1)
        return QSizeF(double(*media->width), double(*media->height));
    return QSizeF(double(std::max<std::int64_t>(project.metadata.captureWidth, 2)),
        double(std::max<std::int64_t>(project.metadata.captureHeight, 2)));
}

QRectF plateRect(const CanvasSettings& canvas, const QSizeF& recording)
{
    const QSizeF canvasSize(
        double(std::max<std::int64_t>(canvas.width, 2)), double(std::max<std::int64_t>(canvas.height, 2)));
    const double inset = canvas.isPolished ? canvas.padding : 0;
    const QRectF container(
        inset, inset, std::max(canvasSize.width() - 2 * inset, 1.0), std::max(canvasSize.height() - 2 * inset, 1.0));
    const QSizeF cropped(
        std::max(recording.width() * (1 - filmstripCanvasCrop(canvas.cropLeft) - filmstripCanvasCrop(canvas.cropRight)),
            1.0),
        std::max(
            recording.height() * (1 - filmstripCanvasCrop(canvas.cropTop) - filmstripCanvasCrop(canvas.cropBottom)),
            1.0));
    QRectF plate;
    switch (canvas.fitMode) {
    case CanvasSettings::FitMode::cover:
        plate = CanvasPresentationLayout::aspectFill(cropped, container);
        break;
    case CanvasSettings::FitMode::fit:
        plate = CanvasPresentationLayout::aspectFit(cropped, container);
        break;
    case CanvasSettings::FitMode::fill:
        plate = container;
        break;
    }
    if (canvas.isPolished && canvas.screenScale < 0.999) {
        const double s = std::max(canvas.screenScale, 0.5);
        const QPointF centre = plate.center();
        plate = QRectF(0, 0, plate.width() * s, plate.height() * s);
        plate.moveCenter(centre);
    }
    return plate;
}

std::optional<TimelineFilmstripCropOverlay> make(const VelotrineProject* project, const TimelineClip& clip)
{
    if (!project || !clip.isPrimaryMainPicture())
        return std::nullopt;
    const CanvasSettings& canvas = project->canvas;
    const QSizeF canvasSize(
        double(std::max<std::int64_t>(canvas.width, 2)), double(std::max<std::int64_t>(canvas.height, 2)));
    const QSizeF recording = recordingSize(*project, clip);
    const QRectF plate = plateRect(canvas, recording);
    const double left = filmstripCanvasCrop(canvas.cropLeft);
    const double right = filmstripCanvasCrop(canvas.cropRight);
    const double top = filmstripCanvasCrop(canvas.cropTop);
    const double bottom = filmstripCanvasCrop(canvas.cropBottom);

    const LayerTransform pose = CanvasScreenPlate::plateFrameTransform(clip, clip.start.seconds);
    const bool defaultPose
        = CanvasScreenPlate::isFullCanvasFrame(pose) && CanvasScreenPlate::isFullCanvasFrame(clip.transform);
    const QSizeF plateSize = defaultPose ? plate.size() : LayerFrameStyle::unitFrame(pose, canvasSize, plate).size();

    LayerTransform content = pose;
    if (defaultPose) {
        const LayerTransform placed = LayerFrameStyle::transform(plate, canvasSize);
        content.x = placed.x;
        content.y = placed.y;
        content.width = placed.width;
        content.height = placed.height;
    }
    const LayerTransform::Crop own = content.sanitizedCrop();
    content.cropLeft = std::max(left, own.left);
    content.cropRight = std::max(right, own.right);
    content.cropTop = std::max(top, own.top);
    content.cropBottom = std::max(bottom, own.bottom);

    const QSizeF visible = CanvasScreenPlate::contentCroppedAspect(recording, content);
    const double cropAspect = visible.height() >= 1 ? visible.width() / visible.height() : visible.width();
    TimelineFilmstripCropOverlay out;
    out.cropAspect = cropAspect;
    out.frameRect = CanvasScreenPlate::plateOverlayInCanvasCrop(
        plateSize, content, recording.width() / std::max(recording.height(), 1.0), cropAspect);
    const LayerTransform::Crop merged = content.sanitizedCrop();
    out.cropLeft = merged.left;
    out.cropTop = merged.top;
    out.cropRight = merged.right;
    out.cropBottom = merged.bottom;
    return out;
}

} // namespace velotrine::ClipFilmstripCropOverlay
