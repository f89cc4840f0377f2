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
        std::uint8_t* b = sourcePlanes.data() + size_t(y) * sw;
        std::uint8_t* g = b + sourcePlane;
        std::uint8_t* r = g + sourcePlane;
        std::uint8_t* a = r + sourcePlane;
        for (int x = 0; x < sw; ++x) {
            b[x] = p[x * 4];
            g[x] = p[x * 4 + 1];
            r[x] = p[x * 4 + 2];
            a[x] = p[x * 4 + 3];
        }
    }
    std::atomic<bool> failed = false;
    parallelRows(4, 1, [&](int begin, int end) {
        for (int c = begin; c < end; ++c) {
            // Making a context computes its filters, which costs as much as a plane: each thread
            // keeps its last one while the sizes stay the same (every frame of an export).
            thread_local ffmpeg::Sws context;
            context.reset(sws_getCachedContext(context.release(), sw, sh, AV_PIX_FMT_GRAY8, dw, dh, AV_PIX_FMT_GRAY8,
                SWS_LANCZOS | SWS_ACCURATE_RND, nullptr, nullptr, nullptr));
            if (!context) {
                failed = true;
                continue;
            }
            const std::uint8_t* sourceData[4]
                = { sourcePlanes.data() + size_t(c) * sourcePlane, nullptr, nullptr, nullptr };
            const int sourceStride[4] = { sw, 0, 0, 0 };
            std::uint8_t* targetData[4] = { targetPlanes.data() + size_t(c) * targetPlane, nullptr, nullptr, nullptr };
            const int targetStride[4] = { dw, 0, 0, 0 };
            if (sws_scale(context.get(), sourceData, sourceStride, 0, sh, targetData, targetStride) != dh)
                failed = true;
        }
    });
    if (failed)
        return source.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    for (int y = 0; y < dh; ++y) {
        std::uint8_t* p = target.scanLine(y);
        const std::uint8_t* b = targetPlanes.data() + size_t(y) * dw;
        const std::uint8_t* g = b + targetPlane;
        const std::uint8_t* r = g + targetPlane;
        const std::uint8_t* a = r + targetPlane;
        for (int x = 0; x < dw; ++x) {
            const std::uint8_t alpha = a[x];
            p[x * 4] = std::min(b[x], alpha);
            p[x * 4 + 1] = std::min(g[x], alpha);
            p[x * 4 + 2] = std::min(r[x], alpha);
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
