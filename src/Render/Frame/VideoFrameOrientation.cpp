#include "Render/Frame/VideoFrameOrientation.h"

#include <algorithm>
#include <cmath>

namespace velotrine {

std::optional<QImage> VideoFrameOrientation::orientedImage(const QImage& frame, const Affine&, double maxEdge)
{
    if (frame.isNull() || frame.width() <= 1 || frame.height() <= 1)
        return std::nullopt;
    QImage image = frame.format() == QImage::Format_ARGB32_Premultiplied
        ? frame
        : frame.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const int longEdge = std::max(image.width(), image.height());
    if (maxEdge > 1 && longEdge > maxEdge) {
        const double scale = maxEdge / longEdge;
        const QSize size(std::max(1, int(std::lround(image.width() * scale))),
            std::max(1, int(std::lround(image.height() * scale))));
        image = image.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    }
    return image;
}

} // namespace velotrine
