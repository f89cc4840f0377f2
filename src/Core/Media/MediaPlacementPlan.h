#pragma once

#include "Core/Media/MediaImportService.h"
#include "Core/Models/CanvasSettings.h"
#include "Core/Models/LayerTransform.h"
#include "Core/Models/MediaReference.h"
#include "Core/Models/TimelineClip.h"
#include "Core/Models/TrackKind.h"

#include <QList>
#include <QUuid>

#include <cstdint>
#include <optional>

namespace velotrine {

struct VelotrineProject;

// Where media lands when it is placed: the start time with its snapping, the canvas resize the
// first main video asks for, and per item the track, the lane and the pose. Pure value
// functions over the project, the open compound room and the editor's magnet and zoom; the
// caller probes, performs and selects. Any thread.
namespace MediaPlacementPlan {

// What the editor asks for. The room is the open compound's id (none at the top level).
struct Request {
    std::optional<TrackKind> track; // of the lane dropped on
    std::optional<std::int64_t> layerIndex; // of that lane
    double at = 0; // requested start, seconds
    std::optional<double> canvasX; // a point on the canvas, fractions
    std::optional<double> canvasY;
    std::optional<QUuid> room;
    bool snapEnabled = true;
    double timelineZoom = 60; // points per second
};

// Media just imported (with its kind) or found in the project.
struct Item {
    MediaReference media;
    MediaImportService::Kind kind = MediaImportService::Kind::video;
};

// Imported files are posed at the point only as pictures; project media are always posed.
enum class Variant { imported, existing };

struct Plan {
    std::optional<CanvasSettings> canvas; // the resized canvas, its own step before the clips
    QList<TimelineClip> clips; // in the order placed, end to end
};

// The start of a placement at `requested` towards `track`.
double snappedInsertTime(const VelotrineProject* project, double requested, std::optional<TrackKind> track,
    const std::optional<QUuid>& room, bool snapEnabled, double timelineZoom);
// Canvas width over height (1920 × 1080 without a project).
double canvasAspect(const CanvasSettings* canvas);
// The canvas reshaped to a media's aspect, keeping its long edge; none when the orientation is
// the same and the aspects differ by 12 % or less.
std::optional<CanvasSettings> matchedCanvas(const CanvasSettings& canvas, std::int64_t width, std::int64_t height);
// The pose of a picture centred at (x, y) that fills the canvas one way and keeps its aspect.
LayerTransform canvasPose(const MediaReference& media, double aspect, double x, double y);
// The items of the ids that the project has, in order, with their kinds; others are skipped.
QList<Item> existingItems(const VelotrineProject& project, const QList<QUuid>& ids);
Plan plan(const VelotrineProject& project, const QList<Item>& items, const Request& request, Variant variant);
// A playhead after the end comes back to one frame of 15 before it, not below 0.
std::optional<double> clampedPlayhead(double playhead, double timelineDuration);

inline constexpr double kPlayheadEndMargin = 1.0 / 15.0;

} // namespace MediaPlacementPlan

} // namespace velotrine
