#include "Features/Editor/Preview/Layers/OverlayTrackSizes.h"

#include "Render/Layers/VideoOverlayTrackSize.h"

#include <algorithm>

namespace velotrine {

QHash<int, QSize> overlayTrackSizes(
    const ExportRenderSnapshot& snapshot, const QList<MediaReference>& media, double time, QSize deviceSize)
{
    QHash<int, QSize> sizes;
    const QSizeF canvas = snapshot.renderSize;
    if (canvas.width() < 1 || canvas.height() < 1 || deviceSize.isEmpty())
        return sizes;
    const double scale = std::max(deviceSize.width() / canvas.width(), deviceSize.height() / canvas.height());
    for (const CameraExportItem& item : snapshot.videoOverlays) {
        const TimelineClip* clip = item.compositionTrackID != 0 ? snapshot.findClip(item.clipID) : nullptr;
        if (!clip || !clip->mediaID)
            continue;
        const auto reference = std::find_if(
            media.begin(), media.end(), [&](const MediaReference& entry) { return entry.id == *clip->mediaID; });
        if (reference == media.end())
            continue;
        const QSize mediaSize(int(reference->width.value_or(0)), int(reference->height.value_or(0)));
        const QSize size = ExportFrameRenderer::videoOverlayTrackSize(item, time, canvas, scale, mediaSize);
        if (!size.isEmpty())
            sizes.insert(item.compositionTrackID, size);
    }
    return sizes;
}

} // namespace velotrine
