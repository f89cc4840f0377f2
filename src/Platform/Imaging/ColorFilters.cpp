#include "Platform/Imaging/ColorFilters.h"

#include "Platform/Imaging/ParallelRows.h"
#include "Platform/Imaging/Simd.h"

#include <QColorSpace>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <optional>
#include <vector>

namespace velotrine {

namespace {

using Matrix3 = std::array<std::array<double, 3>, 3>;

bool prepare(QImage& image)
{
    if (image.isNull())
        return false;
    if (image.format() != QImage::Format_ARGB32_Premultiplied)
        image.convertTo(QImage::Format_ARGB32_Premultiplied);
    return true;
}

Plane<std::uint8_t> planeOf(QImage& image)
{
    return { image.bits(), image.width(), image.height(), image.bytesPerLine() };
}

// The rows a filter reads and the rows it writes: a picture's own, or a source's and those of
// a new picture of its size.
struct Rows {
    Plane<const std::uint8_t> from;
    Plane<std::uint8_t> to;
};

Rows inPlace(QImage& image)
{
    const Plane<std::uint8_t> to = planeOf(image);
    return { { to.data, to.width, to.height, to.stride }, to };
}

// `picture` as the new picture a filter of `source` writes, and the rows that filter runs
// over: read from the source itself when it is premultiplied ARGB32 (its copy would be read
// once only to be written over), else from its conversion, in place. Nothing for a null
// source or a picture that cannot be allocated.
std::optional<Rows> intoNewPicture(const QImage& source, QImage& picture)
{
    if (source.isNull())
        return std::nullopt;
    if (source.format() != QImage::Format_ARGB32_Premultiplied) {
        picture = source.convertToFormat(QImage::Format_ARGB32_Premultiplied);
        return picture.isNull() ? std::nullopt : std::optional<Rows>(inPlace(picture));
    }
    picture = QImage(source.size(), QImage::Format_ARGB32_Premultiplied);
    if (picture.isNull())
        return std::nullopt;
    // What a copy would keep besides its pixels.
    picture.setDevicePixelRatio(source.devicePixelRatio());
    picture.setDotsPerMeterX(source.dotsPerMeterX());
    picture.setDotsPerMeterY(source.dotsPerMeterY());
    picture.setOffset(source.offset());
    picture.setColorSpace(source.colorSpace());
    return Rows { { source.constBits(), source.width(), source.height(), source.bytesPerLine() }, planeOf(picture) };
}

// out[o] = sum over i of m[o][i] x in[i], on premultiplied BGRA bytes (indices 0 b, 1 g,
// 2 r, 3 a); colours are clamped to their alpha when stored.
struct PremultipliedMatrixJob {
    Rows rows;
    float m[4][4];
};

// Out[o] = sum of m[o][i] x in[i] over the planes (0 b, 1 g, 2 r, 3 a).
template <typename V> VELOTRINE_INLINE void applyMatrix(Pixels<V>& p, const float (&m)[4][4])
{
    const V in[4] = { p.b, p.g, p.r, p.a };
    V* out[4] = { &p.b, &p.g, &p.r, &p.a };
    for (int o = 0; o < 4; ++o)
        *out[o] = m[o][0] * in[0] + m[o][1] * in[1] + m[o][2] * in[2] + m[o][3] * in[3];
}

template <typename V, typename Job> VELOTRINE_INLINE void premultipliedMatrixKernel(const Job& job, int begin, int end)
{
    for (int y = begin; y < end; ++y)
        forEachPixelVector<V>(
            job.rows.from.row(y), job.rows.to.row(y),
            job.rows.to.width, [&](Pixels<V> & p, int) __attribute__((always_inline)) { applyMatrix(p, job.m); });
}
VELOTRINE_SIMD_DISPATCH(premultipliedMatrixKernel)

void runPremultipliedMatrix(const Rows& rows, const float (&m)[4][4])
{
    PremultipliedMatrixJob job { rows, {} };
    std::copy(&m[0][0], &m[0][0] + 16, &job.m[0][0]);
    parallelPixelRows(rows.to.width, rows.to.height, 1,
        [&job](int begin, int end) { premultipliedMatrixKernelDispatch(job, begin, end); });
}

Matrix3 multiply(const Matrix3& a, const Matrix3& b)
{
    Matrix3 result {};
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            for (int k = 0; k < 3; ++k)
                result[i][j] += a[i][k] * b[k][j];
    return result;
}

Matrix3 inverse(const Matrix3& m)
{
    const double det = m[0][0] * (m[1][1] * m[2][2] - m[1][2] * m[2][1])
        - m[0][1] * (m[1][0] * m[2][2] - m[1][2] * m[2][0]) + m[0][2] * (m[1][0] * m[2][1] - m[1][1] * m[2][0]);
    Matrix3 r {};
    r[0][0] = (m[1][1] * m[2][2] - m[1][2] * m[2][1]) / det;
    r[0][1] = (m[0][2] * m[2][1] - m[0][1] * m[2][2]) / det;
    r[0][2] = (m[0][1] * m[1][2] - m[0][2] * m[1][1]) / det;
    r[1][0] = (m[1][2] * m[2][0] - m[1][0] * m[2][2]) / det;
    r[1][1] = (m[0][0] * m[2][2] - m[0][2] * m[2][0]) / det;
    r[1][2] = (m[0][2] * m[1][0] - m[0][0] * m[1][2]) / det;
    r[2][0] = (m[1][0] * m[2][1] - m[1][1] * m[2][0]) / det;
    r[2][1] = (m[0][1] * m[2][0] - m[0][0] * m[2][1]) / det;
    r[2][2] = (m[0][0] * m[1][1] - m[0][1] * m[1][0]) / det;
    return r;
}

// Planckian locus in CIE 1931 xy (Kim et al. 2002).
void planckianXy(double kelvin, double& x, double& y)
{
    const double t = std::clamp(kelvin, 1667.0, 25000.0);
    const double t2 = t * t;
    const double t3 = t2 * t;
    x = t <= 4000 ? -0.2661239e9 / t3 - 0.2343589e6 / t2 + 0.8776956e3 / t + 0.179910
                  : -3.0258469e9 / t3 + 2.1070379e6 / t2 + 0.2226347e3 / t + 0.240390;
    const double x2 = x * x;
    const double x3 = x2 * x;
    if (t <= 2222)
        y = -1.1063814 * x3 - 1.34811020 * x2 + 2.18555832 * x - 0.20219683;
    else if (t <= 4000)
        y = -0.9549476 * x3 - 1.37418593 * x2 + 2.09137015 * x - 0.16748867;
    else
        y = 3.0817580 * x3 - 5.87338670 * x2 + 3.75112997 * x - 0.37001483;
}

// XYZ (Y = 1) of a white point, the tint applied in CIE 1960 uv.
std::array<double, 3> whiteXyz(WhitePoint point)
{
    const double kelvin = std::isfinite(point.temperature) ? point.temperature : 6500.0;
    const double tint = std::isfinite(point.tint) ? point.tint : 0.0;
    auto uvOf = [](double kelvinValue) {
        double x = 0;
        double y = 0;
        planckianXy(kelvinValue, x, y);
        const double d = -2 * x + 12 * y + 3;
        return std::array<double, 2> { 4 * x / d, 6 * y / d };
    };
    std::array<double, 2> uv = uvOf(kelvin);
    if (tint != 0) {
        // The locus runs towards larger u with falling temperature; its left normal points
        // up, towards green.
        const std::array<double, 2> cooler = uvOf(std::clamp(kelvin, 1667.0, 25000.0) + 10);
        const double du = uv[0] - cooler[0];
        const double dv = uv[1] - cooler[1];
        const double length = std::hypot(du, dv);
        if (length > 0) {
            const double shift = tint / 3000.0;
            uv[0] += -dv / length * shift;
            uv[1] += du / length * shift;
        }
    }
    const double d = 2 * uv[0] - 8 * uv[1] + 4;
    const double x = 3 * uv[0] / d;
    const double y = 2 * uv[1] / d;
    return { x / y, 1.0, (1 - x - y) / y };
}

// The white-balance matrix in light: decode c^2, matrix, encode sqrt.
struct LinearMatrixJob {
    Rows rows;
    float m[3][3]; // rows r, g, b
    bool tone = false; // colour controls first, as a premultiplied BGRA matrix
    float toneMatrix[4][4] = {};
};

template <typename V, typename Job> VELOTRINE_INLINE void linearMatrixKernel(const Job& job, int begin, int end)
{
    const auto& m = job.m;
    for (int y = begin; y < end; ++y)
        forEachPixelVector<V>(
            job.rows.from.row(y), job.rows.to.row(y),
            job.rows.to.width, [&](Pixels<V> & p, int) __attribute__((always_inline)) {
                if (job.tone) {
                    // As the controls alone would store it: each colour within 0...alpha.
                    applyMatrix(p, job.toneMatrix);
                    p.b = vmin(vmax(p.b, V {}), p.a);
                    p.g = vmin(vmax(p.g, V {}), p.a);
                    p.r = vmin(vmax(p.r, V {}), p.a);
                }
                // Straight colour on 0...1 (premultiplied over alpha), to light, balanced, back.
                const V toStraight = vreciprocal(p.a);
                const V r = p.r * toStraight;
                const V g = p.g * toStraight;
                const V b = p.b * toStraight;
                const V lr = r * r;
                const V lg = g * g;
                const V lb = b * b;
                const V one = splat<V>(1.0f);
                p.r = vmin(vsqrt(m[0][0] * lr + m[0][1] * lg + m[0][2] * lb), one) * p.a;
                p.g = vmin(vsqrt(m[1][0] * lr + m[1][1] * lg + m[1][2] * lb), one) * p.a;
                p.b = vmin(vsqrt(m[2][0] * lr + m[2][1] * lg + m[2][2] * lb), one) * p.a;
            });
}
VELOTRINE_SIMD_DISPATCH(linearMatrixKernel)

struct StraightMatrixJob {
    Plane<std::uint8_t> plane;
    ColorMatrix matrix;
};

void straightMatrixRows(const StraightMatrixJob& job, int begin, int end)
{
    const ColorMatrix& m = job.matrix;
    auto dot = [](const std::array<float, 4>& row, const float(&c)[4], float bias) {
        return std::clamp(row[0] * c[0] + row[1] * c[1] + row[2] * c[2] + row[3] * c[3] + bias, 0.0f, 1.0f);
    };
    for (int y = begin; y < end; ++y) {
        std::uint8_t* p = job.plane.row(y);
        for (int x = 0; x < job.plane.width; ++x, p += 4) {
            const float a = p[3] / 255.0f;
            const float toStraight = p[3] ? 1.0f / float(p[3]) : 0.0f;
            const float c[4] = { p[2] * toStraight, p[1] * toStraight, p[0] * toStraight, a }; // r g b a
            const float outA = dot(m.alpha, c, m.bias[3]);
            const float scale = outA * 255.0f;
            p[2] = std::uint8_t(dot(m.red, c, m.bias[0]) * scale + 0.5f);
            p[1] = std::uint8_t(dot(m.green, c, m.bias[1]) * scale + 0.5f);
            p[0] = std::uint8_t(dot(m.blue, c, m.bias[2]) * scale + 0.5f);
            p[3] = std::uint8_t(scale + 0.5f);
        }
    }
}

} // namespace

namespace {

// The colour controls as one premultiplied BGRA matrix; false when they change nothing.
bool colorControlsMatrix(double saturation, double brightness, double contrast, float (&m)[4][4])
{
    if (!std::isfinite(saturation) || !std::isfinite(brightness) || !std::isfinite(contrast))
        return false;
    if (saturation == 1 && brightness == 0 && contrast == 1)
        return false;
    constexpr double luma[3] = { 0.2126, 0.7152, 0.0722 }; // r g b
    // Rows and columns in r, g, b order first, then placed into BGRA.
    double rgb[3][3];
    for (int o = 0; o < 3; ++o)
        for (int i = 0; i < 3; ++i)
            rgb[o][i] = contrast * ((1 - saturation) * luma[i] + (o == i ? saturation : 0.0));
    const double offset = contrast * brightness + 0.5 * (1 - contrast);
    constexpr int bgra[3] = { 2, 1, 0 }; // the byte index of r, g, b
    for (auto& row : m)
        std::fill(std::begin(row), std::end(row), 0.0f);
    for (int o = 0; o < 3; ++o) {
        for (int i = 0; i < 3; ++i)
            m[bgra[o]][bgra[i]] = float(rgb[o][i]);
        m[bgra[o]][3] = float(offset);
    }
    m[3][3] = 1;
    return true;
}

// The white balance as a job; false when it is the identity.
bool whiteBalanceJob(WhitePoint neutral, WhitePoint target, LinearMatrixJob& job)
{
    const Matrix3 matrix = whiteBalanceMatrix(neutral, target);
    bool identity = true;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) {
            job.m[i][j] = float(matrix[size_t(i)][size_t(j)]);
            identity = identity && std::abs(matrix[size_t(i)][size_t(j)] - (i == j ? 1.0 : 0.0)) < 1e-9;
        }
    return !identity;
}

void runLinearMatrix(const LinearMatrixJob& job)
{
    parallelPixelRows(job.rows.to.width, job.rows.to.height, 2,
        [&job](int begin, int end) { linearMatrixKernelDispatch(job, begin, end); });
}

} // namespace

void applyColorControls(QImage& image, double saturation, double brightness, double contrast)
{
    if (!prepare(image))
        return;
    float m[4][4];
    if (colorControlsMatrix(saturation, brightness, contrast, m))
        runPremultipliedMatrix(inPlace(image), m);
}

QImage withColorControls(const QImage& source, double saturation, double brightness, double contrast)
{
    float m[4][4];
    if (!colorControlsMatrix(saturation, brightness, contrast, m))
        return source.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    QImage picture;
    if (const std::optional<Rows> rows = intoNewPicture(source, picture))
        runPremultipliedMatrix(*rows, m);
    return picture;
}

void applyColorControlsAndTemperature(QImage& image, ColorControls controls, WhitePoint neutral, WhitePoint target)
{
    if (!prepare(image))
        return;
    LinearMatrixJob job { inPlace(image), {} };
    job.tone = colorControlsMatrix(controls.saturation, controls.brightness, controls.contrast, job.toneMatrix);
    if (!whiteBalanceJob(neutral, target, job)) {
        if (job.tone)
            runPremultipliedMatrix(job.rows, job.toneMatrix);
        return;
    }
    runLinearMatrix(job);
}

QImage withColorControlsAndTemperature(
    const QImage& source, ColorControls controls, WhitePoint neutral, WhitePoint target)
{
    LinearMatrixJob job {};
    job.tone = colorControlsMatrix(controls.saturation, controls.brightness, controls.contrast, job.toneMatrix);
    const bool balances = whiteBalanceJob(neutral, target, job);
    if (!job.tone && !balances)
        return source.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    QImage picture;
    const std::optional<Rows> rows = intoNewPicture(source, picture);
    if (!rows)
        return picture;
    job.rows = *rows;
    if (balances)
        runLinearMatrix(job);
    else
        runPremultipliedMatrix(job.rows, job.toneMatrix);
    return picture;
}

void applyColorMatrix(QImage& image, const ColorMatrix& matrix)
{
    if (!prepare(image))
        return;
    const bool keepsAlpha = matrix.alpha == std::array<float, 4> { 0, 0, 0, 1 } && matrix.bias[3] == 0;
    if (keepsAlpha) {
        // On premultiplied values the alpha column and the bias both scale with alpha.
        const std::array<float, 4>* rows[3] = { &matrix.blue, &matrix.green, &matrix.red }; // b g r
        const float biases[3] = { matrix.bias[2], matrix.bias[1], matrix.bias[0] };
        float m[4][4] = {};
        for (int o = 0; o < 3; ++o) {
            const std::array<float, 4>& row = *rows[o];
            m[o][0] = row[2];
            m[o][1] = row[1];
            m[o][2] = row[0];
            m[o][3] = row[3] + biases[o];
        }
        m[3][3] = 1;
        runPremultipliedMatrix(inPlace(image), m);
        return;
    }
    const StraightMatrixJob job { planeOf(image), matrix };
    parallelPixelRows(
        image.width(), image.height(), 4, [&job](int begin, int end) { straightMatrixRows(job, begin, end); });
}

std::array<std::array<double, 3>, 3> whiteBalanceMatrix(WhitePoint neutral, WhitePoint target)
{
    const Matrix3 bradford { { { 0.8951, 0.2664, -0.1614 }, { -0.7502, 1.7135, 0.0367 },
        { 0.0389, -0.0685, 1.0296 } } };
    const Matrix3 rgbToXyz { { { 0.4124564, 0.3575761, 0.1804375 }, { 0.2126729, 0.7151522, 0.0721750 },
        { 0.0193339, 0.1191920, 0.9503041 } } };
    const std::array<double, 3> from = whiteXyz(neutral);
    const std::array<double, 3> to = whiteXyz(target);
    Matrix3 scale {};
    for (int i = 0; i < 3; ++i) {
        double coneFrom = 0;
        double coneTo = 0;
        for (int k = 0; k < 3; ++k) {
            coneFrom += bradford[i][k] * from[size_t(k)];
            coneTo += bradford[i][k] * to[size_t(k)];
        }
        scale[i][i] = coneTo / coneFrom;
    }
    const Matrix3 adaptation = multiply(inverse(bradford), multiply(scale, bradford));
    return multiply(inverse(rgbToXyz), multiply(adaptation, rgbToXyz));
}

void applyTemperatureAndTint(QImage& image, WhitePoint neutral, WhitePoint target)
{
    if (!prepare(image))
        return;
    LinearMatrixJob job { inPlace(image), {} };
    if (whiteBalanceJob(neutral, target, job))
        runLinearMatrix(job);
}

QImage withTemperatureAndTint(const QImage& source, WhitePoint neutral, WhitePoint target)
{
    // Neutral controls make no tone matrix: the white balance alone.
    return withColorControlsAndTemperature(source, ColorControls {}, neutral, target);
}

} // namespace velotrine
