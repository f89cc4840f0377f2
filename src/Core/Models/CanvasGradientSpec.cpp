#include "Core/Models/CanvasGradientSpec.h"

#include "Core/Models/CanvasGradientPresets.h"
#include "Core/Models/ColorHex.h"
#include "Core/Utilities/JsonReader.h"
#include "Core/Utilities/JsonWriter.h"
#include "Core/Utilities/Uuid.h"

#include <QHashFunctions>

#include <algorithm>
#include <cmath>

namespace velotrine {

namespace {

// Clamps into lo...hi; NaN becomes lo.
double clampedOrLow(double value, double lo, double hi)
{
    if (!(value >= lo))
        return lo;
    return std::min(value, hi);
}

QUuid idOrFresh(const QUuid& id) { return id.isNull() ? makeUuid() : id; }

} // namespace

CanvasGradientStop::CanvasGradientStop(QString colorHex_, double location_, QUuid id_)
    : id(idOrFresh(id_))
    , colorHex(std::move(colorHex_))
    , location(clampedOrLow(location_, 0, 1))
{
}

CanvasGradientStop CanvasGradientStop::fromJson(const JsonReader& reader)
{
    const QUuid id = reader.optionalUuid("id").value_or(QUuid());
    const QString color = reader.requireString("colorHex");
    return CanvasGradientStop(color, reader.requireDouble("location"), id);
}

void CanvasGradientStop::writeJson(JsonWriter& writer) const
{
    writer.set("colorHex", colorHex);
    writer.set("id", id);
    writer.set("location", location);
}

QJsonObject CanvasGradientStop::toJson() const { return jsonObjectOf(*this); }

CanvasMeshPoint::CanvasMeshPoint(QString colorHex_, double x_, double y_, double radius_, double intensity_, QUuid id_)
    : id(idOrFresh(id_))
    , colorHex(std::move(colorHex_))
    , x(clampedOrLow(x_, 0, 1))
    , y(clampedOrLow(y_, 0, 1))
    , radius(clampedOrLow(radius_, kMinRadius, kMaxRadius))
    , intensity(clampedOrLow(intensity_, kMinIntensity, 1))
{
}

CanvasMeshPoint CanvasMeshPoint::fromJson(const JsonReader& reader)
{
    const QUuid id = reader.optionalUuid("id").value_or(QUuid());
    const QString color = reader.requireString("colorHex");
    const double x = reader.requireDouble("x");
    const double y = reader.requireDouble("y");
    const double radius = reader.doubleOr("radius", 0.7);
    const double intensity = reader.doubleOr("intensity", 0.9);
    return CanvasMeshPoint(color, x, y, radius, intensity, id);
}

void CanvasMeshPoint::writeJson(JsonWriter& writer) const
{
    writer.set("colorHex", colorHex);
    writer.set("id", id);
    writer.set("intensity", intensity);
    writer.set("radius", radius);
    writer.set("x", x);
    writer.set("y", y);
}

QJsonObject CanvasMeshPoint::toJson() const { return jsonObjectOf(*this); }

QList<CanvasGradientStop> CanvasGradientSpec::sortedStops() const
{
    QList<CanvasGradientStop> sorted = stops;
    std::stable_sort(sorted.begin(), sorted.end(),
        [](const CanvasGradientStop& a, const CanvasGradientStop& b) { return a.location < b.location; });
    return sorted;
}

void CanvasGradientSpec::ensureMeshFromStops()
{
    if (!meshPoints.isEmpty())
        return;
    const QList<CanvasGradientStop> sorted = sortedStops();
    if (sorted.isEmpty()) {
        meshPoints = { CanvasMeshPoint(QStringLiteral("#FF6B9D"), 0.2, 0.3, 0.8, 0.9),
            CanvasMeshPoint(QStringLiteral("#7DD3FC"), 0.75, 0.7, 0.85, 0.9) };
        return;
    }
    const qsizetype n = sorted.size();
    const double d = n == 1 ? 1.0 : double(n - 1);
    for (qsizetype i = 0; i < n; ++i) {
        const double t = double(i) / d;
        meshPoints.append(CanvasMeshPoint(
            sorted[i].colorHex, 0.15 + 0.7 * t, i % 2 == 0 ? 0.35 : 0.75, 0.65 + 0.35 * (1 - std::abs(t - 0.5)), 0.88));
    }
    meshBaseHex = sorted.front().colorHex;
}

void CanvasGradientSpec::clampLocations()
{
    for (CanvasGradientStop& stop : stops)
        stop.location = clampedOrLow(stop.location, 0, 1);
}

QList<std::pair<QColor, double>> CanvasGradientSpec::viewStops() const
{
    QList<std::pair<QColor, double>> result;
    for (const CanvasGradientStop& stop : sortedStops()) {
        if (const auto color = ColorHex::color(stop.colorHex))
            result.append({ *color, stop.location });
    }
    return result;
}

QString CanvasGradientSpec::interpolatedHex(double location) const
{
    const QList<CanvasGradientStop> sorted = sortedStops();
    if (sorted.isEmpty())
        return QStringLiteral("#808080");
    const double t = clampedOrLow(location, 0, 1);
    if (t <= sorted.front().location)
        return sorted.front().colorHex;
    if (t >= sorted.back().location)
        return sorted.back().colorHex;
    for (qsizetype i = 1; i < sorted.size(); ++i) {
        const CanvasGradientStop& a = sorted[i - 1];
        const CanvasGradientStop& b = sorted[i];
        if (a.location <= t && t <= b.location)
            return ColorHex::lerpHex(
                a.colorHex, b.colorHex, (t - a.location) / std::max(b.location - a.location, 0.0001));
    }
    return sorted.back().colorHex;
}

void CanvasGradientSpec::addStop(double location)
{
    const QString color = interpolatedHex(location);
    stops.append(CanvasGradientStop(color, location));
    presetID.reset();
    stops = sortedStops();
}

void CanvasGradientSpec::addMeshPoint(double x, double y)
{
    const QString color = meshPoints.isEmpty() ? QStringLiteral("#FF8FAB") : meshPoints.back().colorHex;
    meshPoints.append(CanvasMeshPoint(color, x, y, 0.55, 0.85));
    presetID.reset();
}

CanvasGradientSpec CanvasGradientSpec::fromLegacy(const QString& startHex, const QString& endHex)
{
    static const QString kLegacyPreset = QStringLiteral("peachCream");
    for (const CanvasGradientPreset& preset : CanvasGradientPresets::mesh()) {
        if (preset.id == kLegacyPreset) {
            CanvasGradientSpec spec = preset.spec;
            spec.presetID = preset.id;
            return spec;
        }
    }
    CanvasGradientSpec spec;
    spec.kind = Kind::mesh;
    spec.angle = 135;
    spec.meshPoints = { CanvasMeshPoint(startHex, 0.2, 0.25, 0.85, 0.9), CanvasMeshPoint(endHex, 0.8, 0.75, 0.9, 0.9) };
    spec.meshBaseHex = startHex;
    spec.grain = 0.4;
    spec.presetID = kLegacyPreset;
    return spec;
}

const CanvasGradientSpec& CanvasGradientSpec::defaultMidnight()
{
    static const CanvasGradientSpec spec = fromLegacy(QStringLiteral("#1C1C1E"), QStringLiteral("#3A3A3C"));
    return spec;
}

CanvasGradientSpec CanvasGradientSpec::fromJson(const JsonReader& reader)
{
    CanvasGradientSpec spec;
    // A stored spec without a kind is an older linear gradient.
    spec.kind = reader.enumOr("kind", Kind::linear);
    spec.angle = reader.doubleOr("angle", 135);
    spec.stops = reader.listOr<CanvasGradientStop>("stops");
    spec.meshPoints = reader.listOr<CanvasMeshPoint>("meshPoints");
    spec.meshBaseHex = reader.stringOr("meshBaseHex", QStringLiteral("#1A1410"));
    spec.grain = clampedOrLow(reader.doubleOr("grain", 0.35), 0, 1);
    spec.presetID = reader.optionalString("presetID");
    // A mesh saved with stops only opens with blobs.
    if (spec.kind == Kind::mesh && spec.meshPoints.isEmpty() && spec.stops.size() >= 2)
        spec.ensureMeshFromStops();
    return spec;
}

void CanvasGradientSpec::writeJson(JsonWriter& writer) const
{
    writer.set("angle", angle);
    writer.set("grain", grain);
    writer.set("kind", kind);
    writer.set("meshBaseHex", meshBaseHex);
    writer.set("meshPoints", meshPoints);
    writer.setOptional("presetID", presetID);
    writer.set("stops", stops);
}

QJsonObject CanvasGradientSpec::toJson() const { return jsonObjectOf(*this); }

size_t qHash(const CanvasGradientStop& stop, size_t seed)
{
    return qHashMulti(seed, stop.id, stop.colorHex, stop.location);
}

size_t qHash(const CanvasMeshPoint& point, size_t seed)
{
    return qHashMulti(seed, point.id, point.colorHex, point.x, point.y, point.radius, point.intensity);
}

size_t qHash(const CanvasGradientSpec& spec, size_t seed)
{
    seed = qHashMulti(seed, enumName(spec.kind), spec.angle, spec.meshBaseHex, spec.grain, spec.presetID.has_value(),
        spec.presetID.value_or(QString()));
    for (const CanvasGradientStop& stop : spec.stops)
        seed = qHash(stop, seed);
    for (const CanvasMeshPoint& point : spec.meshPoints)
        seed = qHash(point, seed);
    return seed;
}

} // namespace velotrine
