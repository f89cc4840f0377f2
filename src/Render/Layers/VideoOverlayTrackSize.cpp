#include "Render/Layers/VideoOverlayTrackSize.h"

#include "Core/Models/LayerKeyframeSampler.h"
#include "Core/Timeline/LayerFrameStyle.h"
#include "Render/Layers/ClipLookFilters.h"
#include "Render/Layers/LayerMotion.h"

#include <algorithm>
#include <cmath>

namespace velotrine::ExportFrameRenderer {

QSize videoOverlayTrackSize(
    const CameraExportItem& item, double time, const QSizeF& canvasSize, double deviceScale, QSize mediaSize)
{
    if (mediaSize.width() <= 1 || mediaSize.height() <= 1 || ClipLookFilters::blurs(item.look) || !(deviceScale > 0)
        || !std::isfinite(deviceScale))
        return {};
    const LayerTransform pose
        = LayerKeyframeSampler::transform(time - item.start, item.transform, item.keyframes, item.autoAnimate);
    const QSizeF box = LayerMotion::box(pose, canvasSize).size();
    const double aspect = double(mediaSize.width()) / mediaSize.height();
    const LayerFrameStyle::ContentLayout content
        = LayerFrameStyle::contentLayout(box.width(), box.height(), pose, aspect);
    const double road = LayerMotion::isTilted(pose) ? 2 : 1;
    // A filled box stretches the media: the frame must cover both of the content's sides.
    const double scale = road * deviceScale
        * std::max(std::abs(content.width) / mediaSize.width(), std::abs(content.height) / mediaSize.height());
    const double side = scale * std::max(mediaSize.width(), mediaSize.height());
    if (!std::isfinite(side))
        return {};
    const long long stepped = (std::max(std::llround(std::ceil(side)), 1LL) + kOverlayTrackSideStep - 1)
        / kOverlayTrackSideStep * kOverlayTrackSideStep;
    if (stepped >= std::max(mediaSize.width(), mediaSize.height()))
        return {};
    return QSize(int(stepped), int(stepped));
}

} // namespace velotrine::ExportFrameRenderer
