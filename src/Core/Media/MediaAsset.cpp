#include "Core/Media/MediaAsset.h"

#include <cmath>

namespace velotrine {

QSize MediaTrack::displaySize() const
{
    if (naturalSize.isEmpty())
        return naturalSize;
    const QRectF mapped = preferredTransform.mapRect(QRectF(QPointF(0, 0), QSizeF(naturalSize)));
    return QSize(int(std::lround(std::abs(mapped.width()))), int(std::lround(std::abs(mapped.height()))));
}

const MediaTrack* MediaAsset::firstTrack(MediaTrackKind kind) const
{
    for (const MediaTrack& track : tracks) {
        if (track.kind == kind)
            return &track;
    }
    return nullptr;
}

} // namespace velotrine
