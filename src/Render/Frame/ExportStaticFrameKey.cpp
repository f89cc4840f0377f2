#include "Render/Frame/ExportStaticFrameKey.h"

#include "Core/Models/CompoundLayer.h"
#include "Core/Timeline/TransitionEffect.h"
#include "Core/Utilities/NumberText.h"
#include "Core/Utilities/Uuid.h"
#include "Render/Frame/ExportFrameGeometry.h"

#include <QStringList>

#include <algorithm>

namespace velotrine::ExportFrameRenderer {

namespace {

// Some enclosing group (at most 32 up) animates its pose.
bool groupAnimates(const std::optional<QUuid>& parentID, const QList<TimelineClip>& clips)
{
    return CompoundLayer::walkAncestors(parentID, clips, [](const TimelineClip& parent) {
        return parent.keyframes.isEmpty();
    }) == CompoundLayer::AncestorWalk::stopped;
}

bool moves(
    const QList<LayerKeyframe>& keyframes, const std::optional<QUuid>& parentID, const ExportRenderSnapshot& snapshot)
{
    return !keyframes.isEmpty() || groupAnimates(parentID, snapshot.timelineClips);
}

bool webcamInMotion(const CameraExportItem& item, double time, const ExportRenderSnapshot& snapshot)
{
    return item.track == TrackKind::camera
        && snapshot.webcam.motionSample(time, item.motionStart, item.motionEnd) != WebcamLayout::MotionSample {};
}

} // namespace

std::optional<QString> staticFreezeCacheKey(double time, const ExportRenderSnapshot& snapshot)
{
    const std::optional<TimelineClip> clip = activeScreenClip(time, snapshot);
    if (!clip || clip->kind != ClipKind::freezeFrame)
        return std::nullopt;
    for (const TextExportItem& item : snapshot.textOverlays) {
        if (item.isActive(time))
            return std::nullopt;
    }
    for (const ShapeExportItem& item : snapshot.shapeOverlays) {
        if (item.isActive(time))
            return std::nullopt;
    }
    if (snapshot.canvas.backgroundKind == CanvasSettings::BackgroundKind::video
        || TransitionEffect::pair(time, snapshot.transitions, snapshot.screenClips)
        || moves(clip->keyframes, clip->parentID, snapshot))
        return std::nullopt;

    QStringList cameras;
    for (const QList<CameraExportItem>* list : { &snapshot.videoOverlays, &snapshot.cameraOverlays }) {
        for (const CameraExportItem& item : *list) {
            if (!item.isActive(time))
                continue;
            if (moves(item.keyframes, item.parentID, snapshot) || webcamInMotion(item, time, snapshot))
                return std::nullopt;
            cameras.append(uuidString(item.clipID) + u':' + fixedQText(item.sourceSeconds(time), 3));
        }
    }
    QStringList images;
    for (const OverlayExportItem& item : snapshot.overlays) {
        if (!item.isActive(time))
            continue;
        if (moves(item.keyframes, item.parentID, snapshot))
            return std::nullopt;
        images.append(uuidString(item.clipID));
    }

    const ZoomLayout::Frame zoom = composedZoomFrame(time, snapshot);
    const double windowSize = zoom.scale >= 1 ? 1 / zoom.scale : 1;
    QString key = uuidString(clip->id) + u'|' + fixedQText(zoom.scale, 3) + u'|' + fixedQText(zoom.windowMinX, 3) + u'|'
        + fixedQText(zoom.windowMinY, 3) + u'|' + fixedQText(windowSize, 3) + u'|' + fixedQText(zoom.motionBlur, 2);
    if (!cameras.isEmpty() || !images.isEmpty()) {
        cameras.sort();
        images.sort();
        key += QStringLiteral("|v:") + cameras.join(u',') + QStringLiteral("|i:") + images.join(u',');
    }
    return key;
}

} // namespace velotrine::ExportFrameRenderer
