#pragma once

#include "Core/Models/CanvasGradientPresets.h"
#include "Core/Models/CanvasGradientSpec.h"

#include <QPointF>
#include <QSizeF>
#include <QUuid>

#include <functional>
#include <optional>

namespace velotrine {

// The stop and the blob whose controls the gradient editor shows.
struct GradientSelection {
    std::optional<QUuid> stopID;
    std::optional<QUuid> meshID;

    bool operator==(const GradientSelection&) const = default;
};

// What one action of the gradient editor does: the whole spec to write (none when nothing
// is written) and the selection afterwards.
struct GradientEdit {
    std::optional<CanvasGradientSpec> spec;
    GradientSelection selection;
};

// The gradient and mesh editor's rules, without widgets. Each action takes the spec as the
// host shows it and the editor's selection. Every edit of the data clears the written
// spec's preset mark, except the kind switch (it keeps a preset of the new kind's list) and
// a preset (it sets it). An action on an id the spec no longer holds writes nothing.
namespace CanvasGradientEditorModel {

inline constexpr double kStopHandleInset = 8; // a stop's centre lies at least this far inside
inline constexpr double kStopHandleCentreY = 18;
inline constexpr double kStopHandleDiameter = 16;
inline constexpr double kMapCornerRadius = 10;
inline constexpr double kBlobDiameter = 12;
inline constexpr double kSelectedBlobDiameter = 16;

const QList<CanvasGradientPreset>& presetsFor(CanvasGradientSpec::Kind kind);

// The selection when the editor first shows a spec: the first stop and blob where none is set.
GradientSelection appeared(const CanvasGradientSpec& spec, GradientSelection selection);

GradientEdit switchKind(const CanvasGradientSpec& spec, CanvasGradientSpec::Kind kind);
GradientEdit applyPreset(const CanvasGradientPreset& preset);

// Among `stops` in list order, the first of the smallest distance to `location`.
std::optional<QUuid> nearestStop(const QList<CanvasGradientStop>& stops, double location);

// A click on the stop bar `width` wide at `x` adds a stop there; nothing for a width of 0 or less.
GradientEdit clickBar(const CanvasGradientSpec& spec, GradientSelection selection, double x, double width);
// One change of a stop handle's drag: the stop moves to the pointer and is selected.
GradientEdit dragStop(
    const CanvasGradientSpec& spec, GradientSelection selection, const QUuid& id, double x, double width);
// Changes the first stop with `id`, then clamps and sorts the stops.
GradientEdit updateStop(const CanvasGradientSpec& spec, GradientSelection selection, const QUuid& id,
    const std::function<void(CanvasGradientStop&)>& change);
bool canRemoveStop(const CanvasGradientSpec& spec);
// Never leaves fewer than 2 stops, even when stored ids repeat.
GradientEdit removeStop(const CanvasGradientSpec& spec, GradientSelection selection, const QUuid& id);
GradientEdit addStop(const CanvasGradientSpec& spec, GradientSelection selection);

// A click on the blob map of `size` at `point` adds a blob there.
GradientEdit clickMap(const CanvasGradientSpec& spec, GradientSelection selection, QPointF point, QSizeF size);
GradientEdit dragBlob(
    const CanvasGradientSpec& spec, GradientSelection selection, const QUuid& id, QPointF point, QSizeF size);
GradientEdit updateBlob(const CanvasGradientSpec& spec, GradientSelection selection, const QUuid& id,
    const std::function<void(CanvasMeshPoint&)>& change);
bool canRemoveBlob(const CanvasGradientSpec& spec);
GradientEdit removeBlob(const CanvasGradientSpec& spec, GradientSelection selection, const QUuid& id);
GradientEdit addBlob(const CanvasGradientSpec& spec, GradientSelection selection);

// The spec-wide fields: a copy with the field set and the preset mark cleared.
CanvasGradientSpec withAngle(CanvasGradientSpec spec, double angle);
CanvasGradientSpec withBaseWash(CanvasGradientSpec spec, const QString& hex);
CanvasGradientSpec withGrain(CanvasGradientSpec spec, double grain);

// Where the bar draws a stop's handle.
QPointF stopHandleCentre(double location, double width);
// The topmost stop handle under `point` (stops in sortedStops order, later on top).
std::optional<QUuid> stopHandleAt(const CanvasGradientSpec& spec, QPointF point, double width);
// The topmost blob handle under `point` (blobs in list order, later on top).
std::optional<QUuid> blobHandleAt(
    const CanvasGradientSpec& spec, const GradientSelection& selection, QPointF point, QSizeF size);
// Whether the map takes a press at `point`: inside its rounded rectangle.
bool mapTakes(QPointF point, QSizeF size);

} // namespace CanvasGradientEditorModel

} // namespace velotrine
