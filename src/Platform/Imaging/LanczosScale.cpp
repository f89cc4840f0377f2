#include "Platform/Imaging/LanczosScale.h"

#include "Platform/Imaging/ParallelRows.h"
#include "Platform/Media/FFmpeg.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <algorithm>
#include <atomic>
#include <cmath>
#include <vector>

namespace velotrine {

namespace {

// BGRA pixels into four planes, sixteen pixels at a time: four rounds of byte unpacking
// transpose a 4 x 16 block.
void splitRow(const std::uint8_t* pixels, std::uint8_t* b, std::uint8_t* g, std::uint8_t* r, std::uint8_t* a, int width)
{
    int x = 0;
#if defined(__SSE2__)
    for (; x + 16 <= width; x += 16) {
        __m128i v[4];
        for (int i = 0; i < 4; ++i)
            v[i] = _mm_loadu_si128(reinterpret_cast<const __m128i*>(pixels + x * 4 + i * 16));
        for (int round = 0; round < 4; ++round) {
            const __m128i t0 = _mm_unpacklo_epi8(v[0], v[2]);
            const __m128i t1 = _mm_unpackhi_epi8(v[0], v[2]);
            const __m128i t2 = _mm_unpacklo_epi8(v[1], v[3]);
            const __m128i t3 = _mm_unpackhi_epi8(v[1], v[3]);
            v[0] = t0;
            v[1] = t1;
            v[2] = t2;
            v[3] = t3;
        }
        _mm_storeu_si128(reinterpret_cast<__m128i*>(b + x), v[0]);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(g + x), v[1]);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(r + x), v[2]);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(a + x), v[3]);
    }
#endif
    for (; x < width; ++x) {
        b[x] = pixels[x * 4];
        g[x] = pixels[x * 4 + 1];
        r[x] = pixels[x * 4 + 2];
        a[x] = pixels[x * 4 + 3];
    }
}

// Four planes back into BGRA pixels, no colour above its alpha (the filter's ringing).
void joinRow(const std::uint8_t* b, const std::uint8_t* g, const std::uint8_t* r, const std::uint8_t* a,
    std::uint8_t* pixels, int width)
{
    int x = 0;
#if defined(__SSE2__)
    for (; x + 16 <= width; x += 16) {
        const __m128i alpha = _mm_loadu_si128(reinterpret_cast<const __m128i*>(a + x));
        __m128i v[4] = { _mm_min_epu8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(b + x)), alpha),
            _mm_min_epu8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(g + x)), alpha),
            _mm_min_epu8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(r + x)), alpha), alpha };
        for (int round = 0; round < 2; ++round) {
            const __m128i t0 = _mm_unpacklo_epi8(v[0], v[2]);
            const __m128i t1 = _mm_unpackhi_epi8(v[0], v[2]);
            const __m128i t2 = _mm_unpacklo_epi8(v[1], v[3]);
            const __m128i t3 = _mm_unpackhi_epi8(v[1], v[3]);
            v[0] = t0;
            v[1] = t1;
            v[2] = t2;
            v[3] = t3;
        }
        for (int i = 0; i < 4; ++i)
            _mm_storeu_si128(reinterpret_cast<__m128i*>(pixels + x * 4 + i * 16), v[i]);
    }
#endif
    for (; x < width; ++x) {
        const std::uint8_t alpha = a[x];
        pixels[x * 4] = std::min(b[x], alpha);
        pixels[x * 4 + 1] = std::min(g[x], alpha);
        pixels[x * 4 + 2] = std::min(r[x], alpha);
        pixels[x * 4 + 3] = alpha;
    }
}

} // namespace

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

    // Kept per thread between calls: fresh buffers of this size cost page faults and clearing
    // every frame. Every byte used is written before it is read.
    // (Named through references: inside the lambdas below a thread_local name would be the
    // worker thread's own.)
    thread_local std::vector<std::uint8_t> sourceStore;
    thread_local std::vector<std::uint8_t> targetStore;
    std::vector<std::uint8_t>& sourcePlanes = sourceStore;
    std::vector<std::uint8_t>& targetPlanes = targetStore;
    sourcePlanes.resize(size_t(sw) * sh * 4);
    targetPlanes.resize(size_t(dw) * dh * 4);
    const size_t sourcePlane = size_t(sw) * sh;
    const size_t targetPlane = size_t(dw) * dh;
    for (int y = 0; y < sh; ++y) {
        const std::uint8_t* row = source.constScanLine(y);
        std::uint8_t* b = sourcePlanes.data() + size_t(y) * sw;
        splitRow(row, b, b + sourcePlane, b + 2 * sourcePlane, b + 3 * sourcePlane, sw);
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
        const std::uint8_t* b = targetPlanes.data() + size_t(y) * dw;
        joinRow(b, b + targetPlane, b + 2 * targetPlane, b + 3 * targetPlane, target.scanLine(y), dw);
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
