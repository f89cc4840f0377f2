#include "Platform/Imaging/LanczosScale.h"

#include "Platform/Imaging/ParallelRows.h"
#include "Platform/Media/FFmpeg.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <vector>

namespace velotrine {

QImage lanczosScaled(const QImage& image, QSize size)
{
    if (image.isNull() || size.isEmpty())
        return {};
    const QImage source = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    if (size == source.size())
        return source;
    const int sw = source.width();
    const int sh = source.height();
    const int dw = size.width();
    const int dh = size.height();
    QImage target(size, QImage::Format_ARGB32_Premultiplied);
    if (target.isNull())
        return {};

    std::vector<std::uint8_t> sourcePlanes(size_t(sw) * sh * 4);
    std::vector<std::uint8_t> targetPlanes(size_t(dw) * dh * 4);
    const size_t sourcePlane = size_t(sw) * sh;
    const size_t targetPlane = size_t(dw) * dh;
    for (int y = 0; y < sh; ++y) {
        const std::uint8_t* p = source.constScanLine(y);
        for (int x = 0; x < sw; ++x)
            for (int c = 0; c < 4; ++c)
                sourcePlanes[size_t(c) * sourcePlane + size_t(y) * sw + size_t(x)] = p[x * 4 + c];
    }
    std::atomic<bool> failed = false;
    parallelRows(4, 1, [&](int begin, int end) {
        for (int c = begin; c < end; ++c) {
            ffmpeg::Sws context(sws_getContext(sw, sh, AV_PIX_FMT_GRAY8, dw, dh, AV_PIX_FMT_GRAY8,
                SWS_LANCZOS | SWS_ACCURATE_RND, nullptr, nullptr, nullptr));
            if (!context) {
                failed = true;
                continue;
            }
            const std::uint8_t* sourceData[4] = {sourcePlanes.data() + size_t(c) * sourcePlane, nullptr, nullptr,
                nullptr};
            const int sourceStride[4] = {sw, 0, 0, 0};
            std::uint8_t* targetData[4] = {targetPlanes.data() + size_t(c) * targetPlane, nullptr, nullptr, nullptr};
            const int targetStride[4] = {dw, 0, 0, 0};
            if (sws_scale(context.get(), sourceData, sourceStride, 0, sh, targetData, targetStride) != dh)
                failed = true;
        }
    });
    if (failed)
        return source.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    for (int y = 0; y < dh; ++y) {
        std::uint8_t* p = target.scanLine(y);
        for (int x = 0; x < dw; ++x) {
            const size_t i = size_t(y) * dw + size_t(x);
            const std::uint8_t alpha = targetPlanes[3 * targetPlane + i];
            for (int c = 0; c < 3; ++c)
                p[x * 4 + c] = std::min(targetPlanes[size_t(c) * targetPlane + i], alpha);
            p[x * 4 + 3] = alpha;
        }
    }
    return target;
}

QImage lanczosScaled(const QImage& image, double scale, double aspectRatio)
{
    if (image.isNull() || !std::isfinite(scale) || !std::isfinite(aspectRatio) || scale <= 0 || aspectRatio <= 0)
        return {};
    const double width = std::round(image.width() * scale * aspectRatio);
    const double height = std::round(image.height() * scale);
    if (width > 65535 || height > 65535)
        return {};
    return lanczosScaled(image, QSize(std::max(int(width), 1), std::max(int(height), 1)));
}

} // namespace velotrine
