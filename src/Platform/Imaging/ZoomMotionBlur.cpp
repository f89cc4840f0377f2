#include "Platform/Imaging/ZoomMotionBlur.h"

#include "Platform/Imaging/GaussianBlur.h"

#include <cmath>

namespace velotrine {

QImage ZoomMotionBlur::apply(const QImage& image, double radius)
{
    if (image.isNull() || !std::isfinite(radius) || radius <= kMinimumRadius)
        return image;
    return gaussianBlurred(image, radius, EdgeMode::transparent);
}

} // namespace velotrine
