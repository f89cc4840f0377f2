#pragma once

#include "Core/Models/TrackKind.h"

#include <QList>
#include <QUuid>

#include <qcoro/qcorotask.h>

#include <cstdint>
#include <memory>
#include <optional>

namespace velotrine {

class EditorController;
class MediaProbe;

// Bringing project media onto the timeline: the missing sizes probed first, then the clips
// placed by MediaPlacementPlan as one step (after the canvas resize the first main video asks
// for), selected, and the playhead kept inside the timeline. Main thread, probes included.
class EditorMediaActions {
public:
    // None probes with FFmpeg.
    explicit EditorMediaActions(EditorController& controller, std::shared_ptr<const MediaProbe> probe = {});

    // Places after the backfill, with the arguments as given now.
    void placeMediaOnTimeline(const QList<QUuid>& mediaIDs, std::optional<TrackKind> track,
        std::optional<std::int64_t> layerIndex, double at, std::optional<double> canvasX = std::nullopt,
        std::optional<double> canvasY = std::nullopt);
    // At the playhead as it is now, centred at the canvas point.
    void placeMediaOnCanvas(const QList<QUuid>& mediaIDs, double x, double y);
    // Places now, with the media as the project has them.
    void placeMediaOnTimelineNow(const QList<QUuid>& mediaIDs, std::optional<TrackKind> track,
        std::optional<std::int64_t> layerIndex, double at, std::optional<double> canvasX,
        std::optional<double> canvasY);
    // Fills in missing pixel sizes and durations as one step.
    void backfillMediaDimensions(const QList<QUuid>& mediaIDs);
    void clampPlayheadToPlayableDuration();

private:
    struct Placement {
        std::optional<TrackKind> track;
        std::optional<std::int64_t> layerIndex;
        double at = 0;
        std::optional<double> canvasX;
        std::optional<double> canvasY;
    };
    // The one flow of a backfill, with or without a placement after it.
    QCoro::Task<> backfillThenPlace(QList<QUuid> mediaIDs, std::optional<Placement> placement);

    EditorController& m_controller;
    std::shared_ptr<const MediaProbe> m_probe;
};

} // namespace velotrine
