#include "Features/Editor/Preview/Layers/OverlayTrackSizes.h"

#include "Render/Layers/VideoOverlayTrackSize.h"

#include <algorithm>

namespace velotrine {

namespace {

// Device pixels per canvas unit; 0 when either size is empty.
double deviceScaleOf(const ExportRenderSnapshot& snapshot, QSize deviceSize)
{
    const QSizeF canvas = snapshot.renderSize;
    if (canvas.width() < 1 || canvas.height() < 1 || deviceSize.isEmpty())
        return 0;
    return std::max(deviceSize.width() / canvas.width(), deviceSize.height() / canvas.height());
}

// videoOverlayTrackSize of the item with its clip's media; empty when the clip or its media
// is not there.
QSize shownSize(const ExportRenderSnapshot& snapshot, const QList<MediaReference>& media, const CameraExportItem& item,
    double time, double scale)
{
    const TimelineClip* clip = snapshot.findClip(item.clipID);
    const MediaReference* reference = clip ? findMedia(media, clip->mediaID) : nullptr;
    if (!reference)
        return {};
    const QSize mediaSize(int(reference->width.value_or(0)), int(reference->height.value_or(0)));
    return ExportFrameRenderer::videoOverlayTrackSize(item, time, snapshot.renderSize, scale, mediaSize);
}

} // namespace

QHash<int, QSize> overlayTrackSizes(
    const ExportRenderSnapshot& snapshot, const QList<MediaReference>& media, double time, QSize deviceSize)
{
    QHash<int, QSize> sizes;
    const double scale = deviceScaleOf(snapshot, deviceSize);
    if (scale <= 0)
        return sizes;
    for (const CameraExportItem& item : snapshot.videoOverlays) {
        if (item.compositionTrackID == 0)
            continue;
        const QSize size = shownSize(snapshot, media, item, time, scale);
        if (!size.isEmpty())
            sizes.insert(item.compositionTrackID, size);
    }
    return sizes;
}

void fitOverlayStills(QList<FrameLayer>& layers, const ExportRenderSnapshot& snapshot,
    const QList<MediaReference>& media, double time, QSize deviceSize)
{
    const double scale = deviceScaleOf(snapshot, deviceSize);
    if (scale <= 0)
        return;
    for (FrameLayer& layer : layers) {
        if (layer.kind != FrameLayerKind::video || layer.stillPath.isEmpty())
            continue;
        const auto item = std::find_if(snapshot.videoOverlays.begin(), snapshot.videoOverlays.end(),
            [&](const CameraExportItem& entry) { return entry.clipID == layer.clipID; });
        if (item == snapshot.videoOverlays.end())
            continue;
        const QSize size = shownSize(snapshot, media, *item, time, scale);
        if (!size.isEmpty())
            layer.stillMaxEdge = std::min(layer.stillMaxEdge, double(size.width()));
    }
}

} // namespace velotrine
