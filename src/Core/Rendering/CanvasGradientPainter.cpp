#include "Core/Rendering/CanvasGradientPainter.h"

#include "Core/Models/ColorHex.h"
#include "Core/Utilities/LruCache.h"
#include "Core/Utilities/NumberText.h"

#include <QLinearGradient>
#include <QRadialGradient>
#include <QtConcurrent/QtConcurrentMap>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numeric>
#include <string>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace velotrine::CanvasGradientPainter {

namespace {

// How a mesh blob is drawn: a radial falloff from the blob's colour at `intensity` through
// 0.55 of it at `middleLocation` to nothing at the radius.
struct MeshConstants {
    double radiusPerLongEdge;
    double minimumRadius;
    double middleLocation;
    bool onScreen; // view colour reader, white for unreadable blobs, long edge at least 1
};

struct GrainConstants {
    std::uint64_t seed;
    double specksPerPixel;
    int maximumSpecks;
    double speckSize;
    std::uint64_t alphaSteps;
    double alphaBase;
    double threshold; // grain amounts at or below draw none
};

constexpr MeshConstants kExportMesh{0.85, 0, 0.42, false};
constexpr MeshConstants kScreenMesh{0.8, 4, 0.5, true};
constexpr GrainConstants kExportGrain{42, 0.012, 18000, 1.2, 40, 0.08, 0.01};
constexpr GrainConstants kScreenGrain{17, 0.01, 9000, 1.1, 35, 0.06, 0.02};

const MeshConstants& meshConstants(GradientLook look)
{
    return look == GradientLook::exported ? kExportMesh : kScreenMesh;
}

const GrainConstants& grainConstants(GradientLook look)
{
    return look == GradientLook::exported ? kExportGrain : kScreenGrain;
}

// The published SplitMix64 generator.
struct SplitMix64 {
    std::uint64_t state;
    std::uint64_t next()
    {
        std::uint64_t z = (state += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
};

double clampedAmount(double amount)
{
    return std::isnan(amount) ? 0.0 : std::clamp(amount, 0.0, 1.0);
}

std::optional<QColor> readColor(const QString& text, GradientLook look)
{
    return look == GradientLook::exported ? ColorHex::nsColor(text) : ColorHex::color(text);
}

QColor colorOrBlack(const QString& text, GradientLook look)
{
    return readColor(text, look).value_or(QColor(0, 0, 0));
}

struct Speck {
    int x;
    int y;
    bool black;
    double alpha;
};

// Calls `speck` for every speck of a grain pass over a w by h area.
template <typename F>
void forEachSpeck(const QSizeF& size, double amount, GradientLook look, F&& speck)
{
    const int count = grainSpeckCount(size, amount, look);
    if (count < 1)
        return;
    const GrainConstants& c = grainConstants(look);
    const double a = clampedAmount(amount);
    const std::uint64_t w = std::uint64_t(std::max(std::floor(size.width()), 1.0));
    const std::uint64_t h = std::uint64_t(std::max(std::floor(size.height()), 1.0));
    SplitMix64 random{c.seed};
    for (int i = 0; i < count; ++i) {
        const std::uint64_t r1 = random.next();
        const std::uint64_t r2 = random.next();
        const std::uint64_t r3 = random.next();
        const std::uint64_t r4 = random.next();
        speck(Speck{int(r1 % w), int(r2 % h), (r3 & 1) == 1, (double(r4 % c.alphaSteps) / 400 + c.alphaBase) * a});
    }
}

// The W3C overlay of a premultiplied source channel over a premultiplied destination one.
inline double overlay(double dst, double src, double da, double sa)
{
    const double rest = src * (1 - da) + dst * (1 - sa);
    if (2 * dst < da)
        return 2 * src * dst + rest;
    return sa * da - 2 * (da - dst) * (sa - src) + rest;
}

inline int toByte(double unit)
{
    return int(std::clamp(unit, 0.0, 1.0) * 255 + 0.5);
}

// Overlays one speck pixel at `coverage` onto a premultiplied pixel.
inline QRgb overlayPixel(QRgb pixel, bool black, double alpha, double coverage)
{
    constexpr double kUnit = 1.0 / 255;
    const double sa = alpha * coverage;
    const double sc = black ? 0.0 : sa;
    const double da = qAlpha(pixel) * kUnit;
    const double dr = qRed(pixel) * kUnit;
    const double dg = qGreen(pixel) * kUnit;
    const double db = qBlue(pixel) * kUnit;
    return qRgba(toByte(overlay(dr, sc, da, sa)), toByte(overlay(dg, sc, da, sa)), toByte(overlay(db, sc, da, sa)),
                 toByte(sa + da - sa * da));
}

struct Blob {
    float cx;
    float cy;
    float radius;
    float r; // premultiplied by nothing: plain colour 0...1
    float g;
    float b;
    float centreAlpha;
    float middleAlpha;
    float middleLocation;
};

// The blobs of a spec in drawing order; a mesh without blobs shows two stock ones.
std::vector<Blob> meshBlobs(const CanvasGradientSpec& spec, const QSize& size, const MeshConstants& c, GradientLook look)
{
    QList<CanvasMeshPoint> points = spec.meshPoints;
    if (points.isEmpty()) {
        points = {CanvasMeshPoint(QStringLiteral("#FF8FAB"), 0.25, 0.3, 0.8, 0.9),
                  CanvasMeshPoint(QStringLiteral("#7DD3FC"), 0.75, 0.7, 0.85, 0.9)};
    }
    double longEdge = std::max(size.width(), size.height());
    if (c.onScreen)
        longEdge = std::max(1.0, longEdge);
    std::vector<Blob> blobs;
    for (const CanvasMeshPoint& point : points) {
        std::optional<QColor> color = readColor(point.colorHex, look);
        if (!color) {
            if (!c.onScreen)
                continue;
            color = QColor(255, 255, 255);
        }
        // The blob's own alpha scales its intensity on screen and in exports alike, so a
        // translucent or transparent blob colour looks the same in both.
        const double alpha = point.intensity * color->alphaF();
        const double radius = std::max(longEdge * point.radius * c.radiusPerLongEdge, c.minimumRadius);
        if (alpha <= 0 || radius <= 0)
            continue;
        blobs.push_back(Blob{float(point.x * size.width()), float(point.y * size.height()), float(radius),
                             float(color->redF()), float(color->greenF()), float(color->blueF()), float(alpha),
                             float(alpha * 0.55), float(c.middleLocation)});
    }
    return blobs;
}

// One row of premultiplied float pixels, one plane per channel.
struct RowPlanes {
    std::vector<float> r, g, b, a;
    explicit RowPlanes(int width)
        : r(width)
        , g(width)
        , b(width)
        , a(width)
    {
    }
};

// Alpha of a blob at t (distance over radius, at most 1): linear from the centre alpha to
// the middle alpha at the middle location, then linear to 0 at the radius.
inline float blobAlpha(const Blob& blob, float t)
{
    if (t < blob.middleLocation)
        return blob.centreAlpha + (blob.middleAlpha - blob.centreAlpha) / blob.middleLocation * t;
    return blob.middleAlpha / (1.0f - blob.middleLocation) * (1.0f - t);
}

inline void compositePixel(RowPlanes& row, int x, const Blob& blob, float alpha)
{
    const float keep = 1.0f - alpha;
    row.r[x] = blob.r * alpha + row.r[x] * keep;
    row.g[x] = blob.g * alpha + row.g[x] * keep;
    row.b[x] = blob.b * alpha + row.b[x] * keep;
    row.a[x] = alpha + row.a[x] * keep;
}

// Composites one blob over the pixels x0...x1 of a row whose squared vertical distance from
// the blob centre is dy2. The hot loop of mesh rendering, four pixels at a time where the
// processor has SSE2; the scalar loop is the same arithmetic.
void compositeSpan(RowPlanes& row, const Blob& blob, int x0, int x1, float dy2)
{
    const float inverseRadius = 1.0f / blob.radius;
    int x = x0;
#if defined(__SSE2__)
    const __m128 one = _mm_set1_ps(1.0f);
    const __m128 middle = _mm_set1_ps(blob.middleLocation);
    const __m128 centre = _mm_set1_ps(blob.centreAlpha);
    const __m128 inner = _mm_set1_ps((blob.middleAlpha - blob.centreAlpha) / blob.middleLocation);
    const __m128 outer = _mm_set1_ps(blob.middleAlpha / (1.0f - blob.middleLocation));
    const __m128 scale = _mm_set1_ps(inverseRadius);
    const __m128 vdy2 = _mm_set1_ps(dy2);
    const __m128 cr = _mm_set1_ps(blob.r), cg = _mm_set1_ps(blob.g), cb = _mm_set1_ps(blob.b);
    const __m128 lanes = _mm_set_ps(3.5f, 2.5f, 1.5f, 0.5f);
    float* r = row.r.data();
    float* g = row.g.data();
    float* b = row.b.data();
    float* a = row.a.data();
    for (; x + 3 <= x1; x += 4) {
        const __m128 dx = _mm_sub_ps(_mm_add_ps(_mm_set1_ps(float(x)), lanes), _mm_set1_ps(blob.cx));
        const __m128 distance = _mm_sqrt_ps(_mm_add_ps(_mm_mul_ps(dx, dx), vdy2));
        const __m128 t = _mm_min_ps(_mm_mul_ps(distance, scale), one);
        const __m128 nearCentre = _mm_cmplt_ps(t, middle);
        const __m128 alpha = _mm_or_ps(_mm_and_ps(nearCentre, _mm_add_ps(centre, _mm_mul_ps(inner, t))),
                                       _mm_andnot_ps(nearCentre, _mm_mul_ps(outer, _mm_sub_ps(one, t))));
        const __m128 keep = _mm_sub_ps(one, alpha);
        _mm_storeu_ps(r + x, _mm_add_ps(_mm_mul_ps(cr, alpha), _mm_mul_ps(_mm_loadu_ps(r + x), keep)));
        _mm_storeu_ps(g + x, _mm_add_ps(_mm_mul_ps(cg, alpha), _mm_mul_ps(_mm_loadu_ps(g + x), keep)));
        _mm_storeu_ps(b + x, _mm_add_ps(_mm_mul_ps(cb, alpha), _mm_mul_ps(_mm_loadu_ps(b + x), keep)));
        _mm_storeu_ps(a + x, _mm_add_ps(alpha, _mm_mul_ps(_mm_loadu_ps(a + x), keep)));
    }
#endif
    for (; x <= x1; ++x) {
        const float dx = float(x) + 0.5f - blob.cx;
        const float t = std::min(std::sqrt(dx * dx + dy2) * inverseRadius, 1.0f);
        compositePixel(row, x, blob, blobAlpha(blob, t));
    }
}

inline int unitToByte(float unit)
{
    return int(unit * 255.0f + 0.5f);
}

void packRow(const RowPlanes& row, QRgb* out, int width, bool opaque)
{
    int x = 0;
#if defined(__SSE2__)
    const __m128 byteScale = _mm_set1_ps(255.0f);
    const __m128 half = _mm_set1_ps(0.5f);
    const __m128i opaqueAlpha = _mm_set1_epi32(int(0xFF000000u));
    auto bytes = [&](const float* plane) {
        return _mm_cvttps_epi32(_mm_add_ps(_mm_mul_ps(_mm_loadu_ps(plane), byteScale), half));
    };
    for (; x + 4 <= width; x += 4) {
        const __m128i alpha = opaque ? opaqueAlpha : _mm_slli_epi32(bytes(row.a.data() + x), 24);
        const __m128i rgb = _mm_or_si128(_mm_or_si128(_mm_slli_epi32(bytes(row.r.data() + x), 16),
                                                      _mm_slli_epi32(bytes(row.g.data() + x), 8)),
                                         bytes(row.b.data() + x));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + x), _mm_or_si128(alpha, rgb));
    }
#endif
    for (; x < width; ++x) {
        out[x] = qRgba(unitToByte(row.r[x]), unitToByte(row.g[x]), unitToByte(row.b[x]),
                       opaque ? 255 : unitToByte(row.a[x]));
    }
}

// Composites the blobs over one row (pixel centres at y).
void compositeRow(RowPlanes& row, int width, float y, const std::vector<Blob>& blobs)
{
    for (const Blob& blob : blobs) {
        const float dy = y - blob.cy;
        const float r2 = blob.radius * blob.radius;
        const float dy2 = dy * dy;
        if (dy2 >= r2)
            continue;
        const float half = std::sqrt(r2 - dy2);
        const int x0 = std::max(0, int(std::ceil(blob.cx - half - 0.5f)));
        const int x1 = std::min(width - 1, int(std::floor(blob.cx + half - 0.5f)));
        compositeSpan(row, blob, x0, x1, dy2);
    }
}

// QGradient keeps one stop per location; nudge repeated locations apart so a hard edge
// between two stops at one place survives.
QGradientStops gradientStops(const QList<std::pair<QColor, double>>& colors)
{
    constexpr double kApart = 1e-6;
    QGradientStops stops;
    for (const auto& [color, location] : colors) {
        double at = location;
        if (!stops.isEmpty())
            at = std::max(at, stops.back().first + kApart);
        stops.append({at, color});
    }
    for (qsizetype i = stops.size() - 1; i >= 0; --i) {
        const double ceiling = i == stops.size() - 1 ? 1.0 : stops[i + 1].first - kApart;
        stops[i].first = std::clamp(std::min(stops[i].first, ceiling), 0.0, 1.0);
    }
    return stops;
}

QList<std::pair<QColor, double>> exportStops(const QList<CanvasGradientStop>& sorted)
{
    QList<std::pair<QColor, double>> colors;
    for (const CanvasGradientStop& stop : sorted) {
        if (const auto color = ColorHex::nsColor(stop.colorHex))
            colors.append({*color, stop.location});
    }
    return colors;
}

void fillGradient(QPainter& painter, QGradient gradient, const QList<std::pair<QColor, double>>& colors,
                  const QSizeF& size)
{
    gradient.setSpread(QGradient::PadSpread);
    gradient.setInterpolationMode(QGradient::ComponentInterpolation);
    gradient.setStops(gradientStops(colors));
    painter.fillRect(QRectF(QPointF(0, 0), size), gradient);
}

std::string backgroundKey(const CanvasGradientSpec& spec, const QSize& size, GradientLook look, bool showGrain)
{
    std::string key = look == GradientLook::exported ? "x|" : "s|";
    key += integerText(size.width()) + "x" + integerText(size.height()) + "|" + (showGrain ? "g|" : "-|");
    key += enumName(spec.kind).toStdString() + "|" + shortestText(spec.angle) + "|" + shortestText(spec.grain) + "|";
    key += spec.meshBaseHex.toStdString() + "|";
    for (const CanvasGradientStop& stop : spec.sortedStops())
        key += stop.colorHex.toStdString() + ":" + shortestText(stop.location) + ",";
    key += "|";
    for (const CanvasMeshPoint& point : spec.meshPoints) {
        key += point.colorHex.toStdString() + ":" + shortestText(point.x) + ":" + shortestText(point.y) + ":"
            + shortestText(point.radius) + ":" + shortestText(point.intensity) + ",";
    }
    return key;
}

LruCache<std::string, QImage>& backgroundCache()
{
    static LruCache<std::string, QImage> cache(32, std::size_t(256) << 20);
    return cache;
}

} // namespace

int grainSpeckCount(const QSizeF& size, double amount, GradientLook look)
{
    const GrainConstants& c = grainConstants(look);
    const double wanted = size.width() * size.height() * c.specksPerPixel * clampedAmount(amount);
    if (!(wanted >= 1))
        return 0;
    return int(std::min(wanted, double(c.maximumSpecks)));
}

void drawGrain(QPainter& painter, const QSizeF& size, double amount, GradientLook look)
{
    const double speckSize = grainConstants(look).speckSize;
    painter.save();
    painter.setCompositionMode(QPainter::CompositionMode_Overlay);
    painter.setRenderHint(QPainter::Antialiasing, true);
    forEachSpeck(size, amount, look, [&](const Speck& speck) {
        QColor color = speck.black ? QColor(0, 0, 0) : QColor(255, 255, 255);
        color.setAlphaF(float(speck.alpha));
        painter.fillRect(QRectF(speck.x, speck.y, speckSize, speckSize), color);
    });
    painter.restore();
}

void applyGrain(QImage& image, double amount, GradientLook look)
{
    if (image.format() != QImage::Format_ARGB32_Premultiplied && image.format() != QImage::Format_RGB32)
        image.convertTo(QImage::Format_ARGB32_Premultiplied);
    const double edge = grainConstants(look).speckSize - 1; // coverage of the second row and column
    const int width = image.width();
    const int height = image.height();
    uchar* const bits = image.bits();
    const qsizetype bytesPerLine = image.bytesPerLine();
    forEachSpeck(QSizeF(image.size()), amount, look, [&](const Speck& speck) {
        for (int dy = 0; dy < 2; ++dy) {
            const int y = speck.y + dy;
            if (y >= height)
                break;
            QRgb* row = reinterpret_cast<QRgb*>(bits + y * bytesPerLine);
            for (int dx = 0; dx < 2; ++dx) {
                const int x = speck.x + dx;
                if (x >= width)
                    break;
                const double coverage = (dx == 0 ? 1.0 : edge) * (dy == 0 ? 1.0 : edge);
                row[x] = overlayPixel(row[x], speck.black, speck.alpha, coverage);
            }
        }
    });
}

QImage renderMesh(const CanvasGradientSpec& spec, const QSize& size, GradientLook look, bool withGrain)
{
    if (size.isEmpty())
        return {};
    const MeshConstants& c = meshConstants(look);
    const QColor base = colorOrBlack(spec.meshBaseHex, look);
    const bool opaque = base.alpha() == 255;
    QImage image(size, opaque ? QImage::Format_RGB32 : QImage::Format_ARGB32_Premultiplied);
    const std::vector<Blob> blobs = meshBlobs(spec, size, c, look);
    const float baseAlpha = float(base.alphaF());
    const float basePixel[4] = {float(base.redF()) * baseAlpha, float(base.greenF()) * baseAlpha,
                                float(base.blueF()) * baseAlpha, baseAlpha};

    constexpr int kRowsPerBand = 16;
    std::vector<int> bands((size.height() + kRowsPerBand - 1) / kRowsPerBand);
    std::iota(bands.begin(), bands.end(), 0);
    const int width = size.width();
    uchar* const bits = image.bits();
    const qsizetype bytesPerLine = image.bytesPerLine();
    QtConcurrent::blockingMap(bands, [&](int band) {
        RowPlanes row(width);
        const int y0 = band * kRowsPerBand;
        const int y1 = std::min(size.height(), y0 + kRowsPerBand);
        for (int y = y0; y < y1; ++y) {
            std::fill(row.r.begin(), row.r.end(), basePixel[0]);
            std::fill(row.g.begin(), row.g.end(), basePixel[1]);
            std::fill(row.b.begin(), row.b.end(), basePixel[2]);
            std::fill(row.a.begin(), row.a.end(), basePixel[3]);
            compositeRow(row, width, float(y) + 0.5f, blobs);
            packRow(row, reinterpret_cast<QRgb*>(bits + y * bytesPerLine), width, opaque);
        }
    });

    if (withGrain && spec.grain > grainConstants(look).threshold)
        applyGrain(image, spec.grain, look);
    return image;
}

void drawAxisGradient(QPainter& painter, const CanvasGradientSpec& spec, const QSizeF& size, GradientLook look)
{
    if (spec.kind == CanvasGradientSpec::Kind::mesh)
        return;
    const QRectF area(QPointF(0, 0), size);
    const double w = size.width();
    const double h = size.height();
    const bool linear = spec.kind == CanvasGradientSpec::Kind::linear;
    const double theta = spec.angle * M_PI / 180;

    QList<std::pair<QColor, double>> colors;
    if (look == GradientLook::exported) {
        const QList<CanvasGradientStop> sorted = spec.sortedStops();
        if (sorted.size() < 2) {
            painter.fillRect(area, colorOrBlack(sorted.isEmpty() ? QStringLiteral("#1C1C1E") : sorted[0].colorHex, look));
            return;
        }
        colors = exportStops(sorted);
        if (colors.isEmpty()) {
            painter.fillRect(area, colorOrBlack(sorted[0].colorHex, look));
            return;
        }
        if (linear) {
            const double half = std::max(w, h) / 2;
            fillGradient(painter,
                         QLinearGradient(w / 2 - std::cos(theta) * half, h / 2 + std::sin(theta) * half,
                                         w / 2 + std::cos(theta) * half, h / 2 - std::sin(theta) * half),
                         colors, size);
            return;
        }
    } else {
        colors = spec.viewStops();
        if (colors.size() < 2) {
            painter.fillRect(area, colors.isEmpty() ? colorOrBlack(spec.meshBaseHex, look) : colors[0].first);
            return;
        }
        if (linear) {
            // Unit points of the view's own width and height: 0 degrees runs edge to edge.
            fillGradient(painter,
                         QLinearGradient((0.5 - std::cos(theta) / 2) * w, (0.5 + std::sin(theta) / 2) * h,
                                         (0.5 + std::cos(theta) / 2) * w, (0.5 - std::sin(theta) / 2) * h),
                         colors, size);
            return;
        }
    }
    fillGradient(painter, QRadialGradient(QPointF(w / 2, h / 2), std::max(w, h) * 0.72), colors, size);
}

void draw(QPainter& painter, const CanvasGradientSpec& spec, const QSizeF& size, GradientLook look, bool showGrain)
{
    if (spec.kind != CanvasGradientSpec::Kind::mesh) {
        drawAxisGradient(painter, spec, size, look);
        return;
    }
    const QSize pixels(int(std::ceil(size.width())), int(std::ceil(size.height())));
    // The mesh is composited in its own layer and then laid over the destination; grain
    // therefore overlays the mesh itself, which is what it does on every opaque base.
    const QImage mesh = renderMesh(spec, pixels, look, look == GradientLook::exported || showGrain);
    if (mesh.isNull())
        return;
    painter.drawImage(QRectF(QPointF(0, 0), size), mesh, QRectF(QPointF(0, 0), size));
}

QImage cachedBackground(const CanvasGradientSpec& spec, const QSize& size, GradientLook look, bool showGrain)
{
    if (size.isEmpty())
        return {};
    const bool grain = look == GradientLook::exported || showGrain;
    const std::string key = backgroundKey(spec, size, look, grain);
    if (auto hit = backgroundCache().get(key))
        return *hit;
    QImage image;
    if (spec.kind == CanvasGradientSpec::Kind::mesh) {
        image = renderMesh(spec, size, look, grain);
    } else {
        image = QImage(size, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        drawAxisGradient(painter, spec, QSizeF(size), look);
    }
    backgroundCache().insert(key, image, std::size_t(image.sizeInBytes()));
    return image;
}

void clearBackgroundCache()
{
    backgroundCache().clear();
}

} // namespace velotrine::CanvasGradientPainter
