#include "Core/Models/ZoomEasing.h"

#include "Core/Utilities/JsonReader.h"
#include "Core/Utilities/JsonWriter.h"

#include <algorithm>
#include <cmath>

namespace velotrine {
namespace {

// NaN becomes the lower bound.
double clampOrLow(double value, double low, double high)
{
    return std::isnan(value) ? low : std::clamp(value, low, high);
}

double bezierAxis(double u, double p1, double p2)
{
    const double v = 1 - u;
    return 3 * v * v * u * p1 + 3 * v * u * u * p2 + u * u * u;
}

} // namespace

double CubicBezierEasing::evaluate(double t) const
{
    const double p = clampOrLow(t, 0, 1);
    if (p == 0 || p == 1)
        return p;
    const double cx1 = clampOrLow(x1, 0, 1);
    const double cx2 = clampOrLow(x2, 0, 1);
    const double cy1 = clampOrLow(y1, -1, 2);
    const double cy2 = clampOrLow(y2, -1, 2);
    double lo = 0;
    double hi = 1;
    for (int step = 0; step < 8; ++step) {
        const double mid = (lo + hi) / 2;
        if (bezierAxis(mid, cx1, cx2) < p)
            lo = mid;
        else
            hi = mid;
    }
    return bezierAxis((lo + hi) / 2, cy1, cy2);
}

CubicBezierEasing CubicBezierEasing::fromJson(const JsonReader& reader)
{
    return { reader.requireDouble("x1"), reader.requireDouble("y1"), reader.requireDouble("x2"),
        reader.requireDouble("y2") };
}

void CubicBezierEasing::writeJson(JsonWriter& writer) const
{
    writer.set("x1", x1);
    writer.set("x2", x2);
    writer.set("y1", y1);
    writer.set("y2", y2);
}

QJsonObject CubicBezierEasing::toJson() const { return jsonObjectOf(*this); }

std::optional<CubicBezierEasing> namedCurve(ZoomEasing easing)
{
    switch (easing) {
    case ZoomEasing::easeIn:
        return CubicBezierEasing { 0.42, 0, 1, 1 };
    case ZoomEasing::easeOut:
        return CubicBezierEasing { 0, 0, 0.58, 1 };
    case ZoomEasing::easeInOut:
        return CubicBezierEasing { 0.42, 0, 0.58, 1 };
    case ZoomEasing::linear:
    case ZoomEasing::bezier:
        break;
    }
    return std::nullopt;
}

CubicBezierEasing CubicBezierEasing::clamped() const
{
    return { clampOrLow(x1, 0, 1), clampOrLow(y1, -1, 2), clampOrLow(x2, 0, 1), clampOrLow(y2, -1, 2) };
}

bool easingCurvesMatch(const CubicBezierEasing& a, const CubicBezierEasing& b)
{
    constexpr double kTolerance = 0.03 + 1e-9;
    return std::abs(a.x1 - b.x1) <= kTolerance && std::abs(a.y1 - b.y1) <= kTolerance
        && std::abs(a.x2 - b.x2) <= kTolerance && std::abs(a.y2 - b.y2) <= kTolerance;
}

const QList<EasingPreset>& starterEasingPresets()
{
    static const QList<EasingPreset> presets {
        { QStringLiteral("Linear"), { 0, 0, 1, 1 } },
        { QStringLiteral("Smooth"), { 0.42, 0, 0.58, 1 } },
        { QStringLiteral("Ease In"), { 0.42, 0, 1, 1 } },
        { QStringLiteral("Ease Out"), { 0, 0, 0.58, 1 } },
        { QStringLiteral("Snappy"), { 0.2, 0.85, 0.25, 1 } },
        { QStringLiteral("Soft"), { 0.33, 0, 0.2, 1 } },
        { QStringLiteral("Emphatic"), { 0.22, 1, 0.36, 1 } },
        { QStringLiteral("Swift"), { 0.16, 1, 0.3, 1 } },
        { QStringLiteral("Anticipation"), { 0.36, -0.25, 0.4, 1.15 } },
        { QStringLiteral("Bounce"), { 0.34, 1.4, 0.64, 1 } },
        { QStringLiteral("Heavy"), { 0.7, 0, 0.25, 1 } },
        { QStringLiteral("Dramatic"), { 0.8, 0, 0.2, 1 } },
    };
    return presets;
}

CubicBezierEasing displayedEasingCurve(ZoomEasing easing, const CubicBezierEasing& bezier)
{
    if (easing == ZoomEasing::bezier)
        return bezier;
    return namedCurve(easing).value_or(CubicBezierEasing { 0, 0, 1, 1 });
}

ZoomEasing matchingZoomEasing(const CubicBezierEasing& curve)
{
    auto near = [&](const CubicBezierEasing& other) { return easingCurvesMatch(curve, other); };
    if (near({ 0, 0, 1, 1 }))
        return ZoomEasing::linear;
    for (ZoomEasing easing : { ZoomEasing::easeIn, ZoomEasing::easeOut, ZoomEasing::easeInOut }) {
        if (near(*namedCurve(easing)))
            return easing;
    }
    return ZoomEasing::bezier;
}

} // namespace velotrine
