#pragma once

#include "Core/Models/MediaTime.h"
#include "Core/Models/TimelineClip.h"
#include "Render/Frame/ExportRenderSnapshot.h"

#include <QList>
#include <QString>

#include <functional>
#include <optional>

namespace velotrine {

struct VelotrineProject;

// The span and canvas a vector export writes: W x H the canvas (each at least 2); without a
// range S = 0 and E = max(timeline, 0.25); with one S = max(start, 0) and E = min(timeline,
// end), at least S + 0.05; L = E - S and the animation's duration D = max(L, 0.25).
struct VectorExportRange {
    int canvasW = 2;
    int canvasH = 2;
    double start = 0;
    double end = 0.25;
    double length = 0.25;
    double duration = 0.25;

    static VectorExportRange of(const VelotrineProject& project, const std::optional<MediaRange>& exportRange);
};

// The clips a vector export writes, in layer order (ascending layerIndex, stable): not hidden,
// shown by the writer (`isSafe`), ending after S + 0.001 and starting before E - 0.001.
QList<TimelineClip> keptClips(const VelotrineProject& project, const VectorExportRange& range,
    const std::function<bool(const TimelineClip&, const VelotrineProject&)>& isSafe);

// The render state the writers' text and 3-D frames are drawn from, at the canvas's size.
ExportRenderSnapshot vectorRenderSnapshot(
    const VelotrineProject& project, const QString& packageURL, const VectorExportRange& range);

} // namespace velotrine
