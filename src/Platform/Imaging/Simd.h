#pragma once

// Float vectors for the filters' inner loops (GCC/Clang vector extensions), compiled once
// per instruction set: a kernel is a template on the vector type, instantiated in functions
// marked VELOTRINE_SIMD_W8 / VELOTRINE_SIMD_W16 and picked at run time by simdWidth().
// Vectors hold premultiplied BGRA pixels on the byte scale (0...255), four floats a pixel.
// Private to the imaging filters.

#include <QtGlobal>

#include <cstddef>
#include <cstdint>
#include <cstring>

// The vectors never cross a library boundary, so the ABI note on wide vectors does not apply.
#pragma GCC diagnostic ignored "-Wpsabi"

#if defined(__x86_64__) || defined(__i386__)
#define VELOTRINE_SIMD_W8 __attribute__((target("avx2,fma")))
#define VELOTRINE_SIMD_W16 __attribute__((target("avx512f,avx512bw,avx2,fma")))
#else
#define VELOTRINE_SIMD_W8
#define VELOTRINE_SIMD_W16
#endif
#define VELOTRINE_INLINE inline __attribute__((always_inline))

namespace velotrine {

using Vec4 = float __attribute__((vector_size(16)));
using Vec8 = float __attribute__((vector_size(32)));
using Vec16 = float __attribute__((vector_size(64)));

// Widest vector the processor runs: 4, 8 or 16 floats (detected once), at most the limit.
int simdWidth();
// Caps the width (4, 8 or 16; 0 lifts the cap), so tests can run every instantiation.
void setSimdWidthLimit(int width);

// A picture of premultiplied BGRA pixels stored as T (bytes 0...255, or floats on that scale).
template <typename T> struct Plane {
    T* data;
    int width;
    int height;
    qsizetype stride; // in T
    T* row(int y) const { return data + stride * y; }
};

// Per-thread working memory, reused between calls (a fresh allocation of this size costs page
// faults every time): slot 0...3, at least `floats` long, grown zeroed, so it only ever holds
// finite values. Valid until the next call with the same slot on this thread.
float* scratch(int slot, std::size_t floats);

template <typename V> constexpr int kWidth = int(sizeof(V) / sizeof(float));

template <typename V> struct VecTypes;
template <> struct VecTypes<Vec4> {
    using Int = std::int32_t __attribute__((vector_size(16)));
    using Word = std::uint32_t __attribute__((vector_size(16)));
    using Half = std::uint16_t __attribute__((vector_size(8)));
    using Byte = std::uint8_t __attribute__((vector_size(4)));
    using Wide = std::uint8_t __attribute__((vector_size(16)));
};
template <> struct VecTypes<Vec8> {
    using Int = std::int32_t __attribute__((vector_size(32)));
    using Word = std::uint32_t __attribute__((vector_size(32)));
    using Half = std::uint16_t __attribute__((vector_size(16)));
    using Byte = std::uint8_t __attribute__((vector_size(8)));
    using Wide = std::uint8_t __attribute__((vector_size(32)));
};
template <> struct VecTypes<Vec16> {
    using Int = std::int32_t __attribute__((vector_size(64)));
    using Word = std::uint32_t __attribute__((vector_size(64)));
    using Half = std::uint16_t __attribute__((vector_size(32)));
    using Byte = std::uint8_t __attribute__((vector_size(16)));
    using Wide = std::uint8_t __attribute__((vector_size(64)));
};

template <typename V> VELOTRINE_INLINE V splat(float value) { return V {} + value; }
template <typename V> VELOTRINE_INLINE V vmin(V a, V b) { return a < b ? a : b; }
template <typename V> VELOTRINE_INLINE V vmax(V a, V b) { return a > b ? a : b; }

// 1 on each pixel's alpha lane, 0 on its colour lanes.
template <typename V> VELOTRINE_INLINE V alphaLanes()
{
    V mask = {};
    for (int i = 3; i < kWidth<V>; i += 4)
        mask[i] = 1.0f;
    return mask;
}

// Square root and reciprocal from bit-level first guesses refined by Newton steps without
// division (within 1e-5 relative): the compilers vectorise neither sqrt (without
// -fno-math-errno) nor fast reciprocals. Lanes <= 0 give 0.
template <typename V> VELOTRINE_INLINE V vsqrt(V x)
{
    using I = typename VecTypes<V>::Int;
    V r = (V)(0x5f3759df - (((I)x) >> 1)); // ~ 1 / sqrt(x)
    const V half = 0.5f * x;
    r = r * (1.5f - half * r * r);
    r = r * (1.5f - half * r * r);
    r = r * (1.5f - half * r * r);
    return x > 0.0f ? x * r : V {};
}

template <typename V> VELOTRINE_INLINE V vreciprocal(V x)
{
    using I = typename VecTypes<V>::Int;
    V r = (V)(0x7ef311c7 - (I)x);
    r = r * (2.0f - x * r);
    r = r * (2.0f - x * r);
    r = r * (2.0f - x * r);
    return x > 0.0f ? r : V {};
}

template <typename V> VELOTRINE_INLINE V load(const float* source)
{
    V v;
    std::memcpy(&v, source, sizeof v);
    return v;
}
// Bytes to floats and back. Each width takes the formulation that GCC compiles into a few
// widening (narrowing) instructions; the plain conversions are scalarised.
template <typename V> VELOTRINE_INLINE V load(const std::uint8_t* source)
{
    using T = VecTypes<V>;
    typename T::Byte bytes;
    std::memcpy(&bytes, source, sizeof bytes);
    if constexpr (kWidth<V> == 4) {
        const typename T::Byte zero = {};
        const typename T::Wide wide
            = __builtin_shufflevector(bytes, zero, 0, 4, 4, 4, 1, 4, 4, 4, 2, 4, 4, 4, 3, 4, 4, 4);
        return __builtin_convertvector((typename T::Int)wide, V);
    } else {
        const auto halves = __builtin_convertvector(bytes, typename T::Half);
        return __builtin_convertvector(__builtin_convertvector(halves, typename T::Int), V);
    }
}

template <typename V> VELOTRINE_INLINE void store(V v, float* target) { std::memcpy(target, &v, sizeof v); }

// Channel c (0 blue, 1 green, 2 red, 3 alpha) of each pixel, repeated over its four floats.
template <int c, typename V> VELOTRINE_INLINE V channel(V v)
{
    using I = typename VecTypes<V>::Int;
    if constexpr (kWidth<V> == 4)
        return __builtin_shuffle(v, I { c, c, c, c });
    else if constexpr (kWidth<V> == 8)
        return __builtin_shuffle(v, I { c, c, c, c, 4 + c, 4 + c, 4 + c, 4 + c });
    else
        return __builtin_shuffle(v,
            I { c, c, c, c, 4 + c, 4 + c, 4 + c, 4 + c, 8 + c, 8 + c, 8 + c, 8 + c, 12 + c, 12 + c, 12 + c, 12 + c });
}

// Floats already within 0...255 to bytes.
template <typename V> VELOTRINE_INLINE void storeBytes(V v, std::uint8_t* target)
{
    using T = VecTypes<V>;
    const auto integers = __builtin_convertvector(v, typename T::Int);
    typename T::Byte bytes;
    if constexpr (kWidth<V> == 16) {
        bytes = __builtin_convertvector(integers, typename T::Byte);
    } else {
        const auto wide = (typename T::Wide)integers;
        if constexpr (kWidth<V> == 4)
            bytes = __builtin_shufflevector(wide, wide, 0, 4, 8, 12);
        else
            bytes = __builtin_shufflevector(wide, wide, 0, 4, 8, 12, 16, 20, 24, 28);
    }
    std::memcpy(target, &bytes, sizeof bytes);
}

// Rounds premultiplied pixels to bytes, each colour channel kept at or below its alpha.
template <typename V> VELOTRINE_INLINE void store(V v, std::uint8_t* target)
{
    v = vmin(v, channel<3>(v)) + 0.5f;
    storeBytes(vmin(vmax(v, V {}), splat<V>(255.0f)), target);
}

} // namespace velotrine

// Defines kernelDispatch(job, begin, end), which runs kernel<V>(job, begin, end) compiled for
// the widest vector the processor has. The kernel and everything it calls must be
// VELOTRINE_INLINE, so that it is compiled inside each instantiation.
#define VELOTRINE_SIMD_DISPATCH(kernel)                                                                                \
    template <typename Job> VELOTRINE_SIMD_W16 void kernel##W16(const Job& job, int begin, int end)                    \
    {                                                                                                                  \
        kernel<Vec16>(job, begin, end);                                                                                \
    }                                                                                                                  \
    template <typename Job> VELOTRINE_SIMD_W8 void kernel##W8(const Job& job, int begin, int end)                      \
    {                                                                                                                  \
        kernel<Vec8>(job, begin, end);                                                                                 \
    }                                                                                                                  \
    template <typename Job> void kernel##W4(const Job& job, int begin, int end) { kernel<Vec4>(job, begin, end); }     \
    template <typename Job> void kernel##Dispatch(const Job& job, int begin, int end)                                  \
    {                                                                                                                  \
        switch (::velotrine::simdWidth()) {                                                                            \
        case 16:                                                                                                       \
            kernel##W16(job, begin, end);                                                                              \
            break;                                                                                                     \
        case 8:                                                                                                        \
            kernel##W8(job, begin, end);                                                                               \
            break;                                                                                                     \
        default:                                                                                                       \
            kernel##W4(job, begin, end);                                                                               \
        }                                                                                                              \
    }

namespace velotrine {

// W pixels in planar form: one vector per channel, on the byte scale.
template <typename V> struct Pixels {
    V b, g, r, a;
};

// Loads W premultiplied BGRA pixels (4 W bytes) into planes.
template <typename V> VELOTRINE_INLINE Pixels<V> loadPixels(const std::uint8_t* source)
{
    using U = typename VecTypes<V>::Word;
    U words;
    std::memcpy(&words, source, sizeof words);
    const U mask = U {} + 0xffu;
    return { __builtin_convertvector(words & mask, V), __builtin_convertvector((words >> 8) & mask, V),
        __builtin_convertvector((words >> 16) & mask, V), __builtin_convertvector(words >> 24, V) };
}

// Stores planes as premultiplied BGRA pixels: rounded, clamped to 0...255, colours to alpha.
template <typename V> VELOTRINE_INLINE void storePixels(Pixels<V> p, std::uint8_t* target)
{
    using U = typename VecTypes<V>::Word;
    const V top = splat<V>(255.0f);
    const V a = vmin(vmax(p.a, V {}), top);
    using I = typename VecTypes<V>::Int;
    auto byte = [&](V c) __attribute__((always_inline))
    {
        return (U) __builtin_convertvector(vmin(vmax(c, V {}), a) + 0.5f, I);
    };
    const U words = byte(p.b) | (byte(p.g) << 8) | (byte(p.r) << 16) | ((U) __builtin_convertvector(a + 0.5f, I) << 24);
    std::memcpy(target, &words, sizeof words);
}

} // namespace velotrine

namespace velotrine {

// Runs pixels(Pixels<V>&, firstPixelIndex) over a row of `width` pixels read from `from` and
// written to `row` (the same row, or one of another picture), W at a time; the last few go
// through a padded copy, so every pixel sees the same arithmetic.
template <typename V, typename F>
VELOTRINE_INLINE void forEachPixelVector(const std::uint8_t* from, std::uint8_t* row, int width, F&& pixels)
{
    constexpr int W = kWidth<V>;
    const int whole = width / W * W;
    for (int x = 0; x < whole; x += W) {
        Pixels<V> p = loadPixels<V>(from + x * 4);
        pixels(p, x);
        storePixels<V>(p, row + x * 4);
    }
    if (whole < width) {
        std::uint8_t tail[W * 4] = {};
        std::memcpy(tail, from + whole * 4, size_t(width - whole) * 4);
        Pixels<V> p = loadPixels<V>(tail);
        pixels(p, whole);
        storePixels<V>(p, tail);
        std::memcpy(row + whole * 4, tail, size_t(width - whole) * 4);
    }
}

template <typename V, typename F> VELOTRINE_INLINE void forEachPixelVector(std::uint8_t* row, int width, F&& pixels)
{
    forEachPixelVector<V>(row, row, width, pixels);
}

// Lane i holds float(i) + offset.
template <typename V> VELOTRINE_INLINE V laneRamp(float offset)
{
    V ramp;
    for (int i = 0; i < kWidth<V>; ++i)
        ramp[i] = float(i) + offset;
    return ramp;
}

} // namespace velotrine
