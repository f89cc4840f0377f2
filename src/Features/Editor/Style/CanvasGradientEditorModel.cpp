#include "Features/Editor/Style/CanvasGradientEditorModel.h"

#include <QPainterPath>
#include <QRectF>

#include <algorithm>
#include <cmath>

namespace velotrine::CanvasGradientEditorModel {

namespace {

double clampedFraction(double value) { return std::isnan(value) ? 0 : std::clamp(value, 0.0, 1.0); }

std::optional<QUuid> firstStopID(const CanvasGradientSpec& spec)
{
    return spec.stops.isEmpty() ? std::nullopt : std::optional<QUuid>(spec.stops.front().id);
}

std::optional<QUuid> firstMeshID(const CanvasGradientSpec& spec)
{
    return spec.meshPoints.isEmpty() ? std::nullopt : std::optional<QUuid>(spec.meshPoints.front().id);
}

std::optional<QUuid> lastMeshID(const CanvasGradientSpec& spec)
{
    return spec.meshPoints.isEmpty() ? std::nullopt : std::optional<QUuid>(spec.meshPoints.back().id);
}

GradientSelection firstOfBoth(const CanvasGradientSpec& spec) { return { firstStopID(spec), firstMeshID(spec) }; }

} // namespace

const QList<CanvasGradientPreset>& presetsFor(CanvasGradientSpec::Kind kind)
{
    switch (kind) {
    case CanvasGradientSpec::Kind::linear:
        return CanvasGradientPresets::linear();
    case CanvasGradientSpec::Kind::radial:
        return CanvasGradientPresets::radial();
    case CanvasGradientSpec::Kind::mesh:
        break;
    }
    return CanvasGradientPresets::mesh();
}

GradientSelection appeared(const CanvasGradientSpec& spec, GradientSelection selection)
{
    if (!selection.stopID)
        selection.stopID = firstStopID(spec);
    if (!selection.meshID)
        selection.meshID = firstMeshID(spec);
    return selection;
}

GradientEdit switchKind(const CanvasGradientSpec& spec, CanvasGradientSpec::Kind kind)
{
    CanvasGradientSpec copy = spec;
    copy.kind = kind;
    const QList<CanvasGradientPreset>& presets = presetsFor(kind);
    if (!copy.presetID || std::none_of(presets.begin(), presets.end(), [&](const auto& preset) {
            return preset.id == *copy.presetID;
        }))
        copy.presetID.reset();
    const bool axis = kind == CanvasGradientSpec::Kind::linear || kind == CanvasGradientSpec::Kind::radial;
    if (axis && copy.stops.size() < 2) {
        QList<CanvasGradientStop> stops;
        for (const CanvasMeshPoint& point : copy.meshPoints)
            stops.append(CanvasGradientStop(point.colorHex, clampedFraction(point.x)));
        std::stable_sort(stops.begin(), stops.end(),
            [](const CanvasGradientStop& a, const CanvasGradientStop& b) { return a.location < b.location; });
        if (stops.size() < 2) {
            const QString end = copy.meshPoints.isEmpty() ? QStringLiteral("#3A3A3C") : copy.meshPoints.back().colorHex;
            stops = { CanvasGradientStop(copy.meshBaseHex, 0), CanvasGradientStop(end, 1) };
        }
        copy.stops = stops;
    } else if (kind == CanvasGradientSpec::Kind::mesh && copy.meshPoints.isEmpty()) {
        copy.ensureMeshFromStops();
    }
    return { copy, firstOfBoth(copy) };
}

GradientEdit applyPreset(const CanvasGradientPreset& preset)
{
    CanvasGradientSpec copy = preset.spec;
    copy.presetID = preset.id;
    return { copy, firstOfBoth(copy) };
}

std::optional<QUuid> nearestStop(const QList<CanvasGradientStop>& stops, double location)
{
    std::optional<QUuid> best;
    double bestDistance = 0;
    for (const CanvasGradientStop& stop : stops) {
        const double distance = std::abs(stop.location - location);
        if (!best || distance < bestDistance) {
            best = stop.id;
            bestDistance = distance;
        }
    }
    return best;
}

GradientEdit clickBar(const CanvasGradientSpec& spec, GradientSelection selection, double x, double width)
{
    if (!(width > 0))
        return { std::nullopt, selection };
    const double t = clampedFraction(x / width);
    CanvasGradientSpec copy = spec;
    copy.addStop(t);
    selection.stopID = nearestStop(copy.stops, t);
    return { copy, selection };
}

GradientEdit updateStop(const CanvasGradientSpec& spec, GradientSelection selection, const QUuid& id,
    const std::function<void(CanvasGradientStop&)>& change)
{
    CanvasGradientSpec copy = spec;
    const auto found = std::find_if(
        copy.stops.begin(), copy.stops.end(), [&](const CanvasGradientStop& stop) { return stop.id == id; });
    if (found == copy.stops.end())
        return { std::nullopt, selection };
    change(*found);
    copy.presetID.reset();
    copy.clampLocations();
    copy.stops = copy.sortedStops();
    return { copy, selection };
}

GradientEdit dragStop(
    const CanvasGradientSpec& spec, GradientSelection selection, const QUuid& id, double x, double width)
{
    if (!(width > 0))
        return { std::nullopt, selection };
    selection.stopID = id;
    const double location = clampedFraction(x / width);
    return updateStop(spec, selection, id, [location](CanvasGradientStop& stop) { stop.location = location; });
}

bool canRemoveStop(const CanvasGradientSpec& spec) { return spec.stops.size() >= 3; }

GradientEdit removeStop(const CanvasGradientSpec& spec, GradientSelection selection, const QUuid& id)
{
    CanvasGradientSpec copy = spec;
    const qsizetype remaining
        = std::count_if(copy.stops.begin(), copy.stops.end(), [&](const auto& stop) { return stop.id != id; });
    if (copy.stops.size() <= 2 || remaining == copy.stops.size() || remaining < 2)
        return { std::nullopt, selection };
    copy.stops.removeIf([&](const CanvasGradientStop& stop) { return stop.id == id; });
    copy.presetID.reset();
    selection.stopID = firstStopID(copy);
    return { copy, selection };
}

GradientEdit addStop(const CanvasGradientSpec& spec, GradientSelection selection)
{
    CanvasGradientSpec copy = spec;
    copy.addStop(0.5);
    selection.stopID = nearestStop(copy.stops, 0.5);
    return { copy, selection };
}

GradientEdit clickMap(const CanvasGradientSpec& spec, GradientSelection selection, QPointF point, QSizeF size)
{
    if (!(size.width() > 0) || !(size.height() > 0))
        return { std::nullopt, selection };
    CanvasGradientSpec copy = spec;
    copy.addMeshPoint(clampedFraction(point.x() / size.width()), clampedFraction(point.y() / size.height()));
    selection.meshID = lastMeshID(copy);
    return { copy, selection };
}

GradientEdit updateBlob(const CanvasGradientSpec& spec, GradientSelection selection, const QUuid& id,
    const std::function<void(CanvasMeshPoint&)>& change)
{
    CanvasGradientSpec copy = spec;
    const auto found = std::find_if(
        copy.meshPoints.begin(), copy.meshPoints.end(), [&](const CanvasMeshPoint& point) { return point.id == id; });
    if (found == copy.meshPoints.end())
        return { std::nullopt, selection };
    change(*found);
    copy.presetID.reset();
    return { copy, selection };
}

GradientEdit dragBlob(
    const CanvasGradientSpec& spec, GradientSelection selection, const QUuid& id, QPointF point, QSizeF size)
{
    if (!(size.width() > 0) || !(size.height() > 0))
        return { std::nullopt, selection };
    selection.meshID = id;
    const double x = clampedFraction(point.x() / size.width());
    const double y = clampedFraction(point.y() / size.height());
    return updateBlob(spec, selection, id, [x, y](CanvasMeshPoint& blob) {
        blob.x = x;
        blob.y = y;
    });
}

bool canRemoveBlob(const CanvasGradientSpec& spec) { return spec.meshPoints.size() >= 3; }

GradientEdit removeBlob(const CanvasGradientSpec& spec, GradientSelection selection, const QUuid& id)
{
    CanvasGradientSpec copy = spec;
    const qsizetype remaining = std::count_if(
        copy.meshPoints.begin(), copy.meshPoints.end(), [&](const auto& point) { return point.id != id; });
    if (copy.meshPoints.size() <= 2 || remaining == copy.meshPoints.size() || remaining < 2)
        return { std::nullopt, selection };
    copy.meshPoints.removeIf([&](const CanvasMeshPoint& point) { return point.id == id; });
    copy.presetID.reset();
    selection.meshID = firstMeshID(copy);
    return { copy, selection };
}

GradientEdit addBlob(const CanvasGradientSpec& spec, GradientSelection selection)
{
    CanvasGradientSpec copy = spec;
    copy.addMeshPoint(0.5, 0.5);
    selection.meshID = lastMeshID(copy);
    return { copy, selection };
}

CanvasGradientSpec withAngle(CanvasGradientSpec spec, double angle)
{
    spec.angle = angle;
    spec.presetID.reset();
    return spec;
}

CanvasGradientSpec withBaseWash(CanvasGradientSpec spec, const QString& hex)
{
    spec.meshBaseHex = hex;
    spec.presetID.reset();
    return spec;
}

CanvasGradientSpec withGrain(CanvasGradientSpec spec, double grain)
{
    spec.grain = grain;
    spec.presetID.reset();
    return spec;
}

QPointF stopHandleCentre(double location, double width)
{
    const double x = location * width;
    return { std::min(std::max(x, kStopHandleInset), width - kStopHandleInset), kStopHandleCentreY };
}

std::optional<QUuid> stopHandleAt(const CanvasGradientSpec& spec, QPointF point, double width)
{
    const QList<CanvasGradientStop> sorted = spec.sortedStops();
    const double radius = kStopHandleDiameter / 2;
    for (auto stop = sorted.rbegin(); stop != sorted.rend(); ++stop) {
        const QPointF delta = point - stopHandleCentre(stop->location, width);
        if (delta.x() * delta.x() + delta.y() * delta.y() <= radius * radius)
            return stop->id;
    }
    return std::nullopt;
}

std::optional<QUuid> blobHandleAt(
    const CanvasGradientSpec& spec, const GradientSelection& selection, QPointF point, QSizeF size)
{
    if (!mapTakes(point, size))
        return std::nullopt;
    for (auto blob = spec.meshPoints.rbegin(); blob != spec.meshPoints.rend(); ++blob) {
        const double radius = (selection.meshID == blob->id ? kSelectedBlobDiameter : kBlobDiameter) / 2;
        const QPointF delta = point - QPointF(blob->x * size.width(), blob->y * size.height());
        if (delta.x() * delta.x() + delta.y() * delta.y() <= radius * radius)
            return blob->id;
    }
    return std::nullopt;
}

bool mapTakes(QPointF point, QSizeF size)
{
    if (!(size.width() > 0) || !(size.height() > 0))
        return false;
    QPainterPath shape;
    shape.addRoundedRect(QRectF(QPointF(0, 0), size), kMapCornerRadius, kMapCornerRadius);
    // The far edges belong to the map too: a press there gives 1 on that axis.
    const QPointF inside(std::min(point.x(), size.width() - 0.001), std::min(point.y(), size.height() - 0.001));
    return point.x() >= 0 && point.y() >= 0 && point.x() <= size.width() && point.y() <= size.height()
        && shape.contains(inside);
}

} // namespace velotrine::CanvasGradientEditorModel
