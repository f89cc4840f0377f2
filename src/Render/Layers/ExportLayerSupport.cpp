#include "Render/Layers/ExportLayerSupport.h"

#include "Core/Media/MediaImportService.h"
#include "Core/Models/CompoundLayer.h"
#include "Core/Utilities/PackagePath.h"
#include "Render/Frame/FrameCaches.h"
#include "Render/Masks/LayerMasks.h"

#include <QPolygonF>

#include <algorithm>
#include <cmath>

namespace velotrine::ExportFrameRenderer {

double effectiveOpacity(const LayerTransform& pose, const QUuid& clipID, double time, const QList<TimelineClip>& clips)
{
    const TimelineClip* clip = CompoundLayer::findClip(clipID, clips);
    return clip ? effectiveOpacity(pose, *clip, time, clips) : pose.opacity;
}

namespace {

template <typename Find>
double opacityUnderGroups(const LayerTransform& pose, const TimelineClip& clip, double time, Find&& find)
{
    double opacity = pose.opacity;
    CompoundLayer::walkAncestors(clip.parentID, find, [&](const TimelineClip& group) {
        opacity *= CompoundLayer::pose(group, time).opacity;
        return true;
    });
    return std::isnan(opacity) ? 0.0 : std::clamp(opacity, 0.0, 1.0);
}

} // namespace

double effectiveOpacity(
    const LayerTransform& pose, const TimelineClip& clip, double time, const QList<TimelineClip>& clips)
{
    return opacityUnderGroups(pose, clip, time, [&](const QUuid& id) { return CompoundLayer::findClip(id, clips); });
}

double effectiveOpacity(
    const LayerTransform& pose, const TimelineClip& clip, double time, const CompoundLayer::ClipLookups& lookups)
{
    return opacityUnderGroups(pose, clip, time, lookups.find);
}

QRectF posedPictureReach(const QSizeF& canvasSize, const LayerTransform& pose, const LayerTransform& styled)
{
    const QRectF box = LayerMotion::box(styled, canvasSize);
    const LayerMotion::Corners corners = LayerMotion::projectedCorners(box, styled);
    const double feather = LayerMotion::featherPoints(pose, box.width(), box.height());
    const double pad = (MaskFeather::isSoft(feather) ? FeatherMaskBitmap::pad(feather) : 0.0) + 1;
    return QPolygonF({ corners.tl, corners.tr, corners.br, corners.bl }).boundingRect().adjusted(-pad, -pad, pad, pad);
}

const FilterContext* exportFilterContext()
{
    static const FilterContext context;
    return &context;
}

std::optional<VideoItemSource> videoItemSource(const CameraExportItem& item, double time,
    const ExportRenderSnapshot& snapshot, const OverlayFrames& overlayFrames,
    const std::function<void()>* pictureArrived)
{
    VideoItemSource source;
    if (item.compositionTrackID != 0) {
        const auto frame = overlayFrames.constFind(item.compositionTrackID);
        if (frame != overlayFrames.constEnd() && !frame->isNull()) {
            source.ready = *frame;
            return source;
        }
    }
    if (!snapshot.packageURL)
        return std::nullopt;
    const std::optional<QString> path = resolvePackagePath(*snapshot.packageURL, item.relativePath);
    if (!path)
        return std::nullopt;
    source.path = *path;
    if (MediaImportService::classify(*path) == MediaImportService::Kind::image) {
        source.ready = pictureArrived ? stillImageLater(*path, *pictureArrived) : stillImage(*path);
        if (!source.ready)
            return std::nullopt;
        return source;
    }
    source.sourceTime = item.holdsFrame ? item.sourceIn : item.sourceSeconds(time);
    source.frameIndex = std::llround(source.sourceTime * std::max(snapshot.sampleFrameRate, 12.0));
    return source;
}

} // namespace velotrine::ExportFrameRenderer
