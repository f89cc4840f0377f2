#pragma once

#include "Core/Models/MediaReference.h"
#include "Core/Models/TimelineClip.h"
#include "Core/Models/TrackKind.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QUuid>

#include <qcoro/qcorotask.h>

#include <cstdint>
#include <memory>
#include <optional>

namespace velotrine {

class EditorController;
class MediaProbe;
struct VelotrineProject;
struct VoiceoverTake;

// Bringing media onto the timeline: project media with their missing sizes probed first, and
// files imported into the package. The clips are placed by MediaPlacementPlan as one step
// (after the canvas resize the first main video asks for), selected, and the playhead kept
// inside the timeline. Called on the main thread; the probes and copies run on the pool, and
// their results apply only while the project they were started for is still open.
class EditorMediaActions {
public:
    // None probes with FFmpeg.
    explicit EditorMediaActions(EditorController& controller, std::shared_ptr<const MediaProbe> probe = {});
    ~EditorMediaActions();

    // Copies files and folders into the package and registers them, with their clips when
    // placed, as one undo step; no time means the playhead when the copies are done. Without
    // placement the media section opens and the selection stays.
    void importMediaFromFinder(const QStringList& paths, bool placeOnTimeline, std::optional<TrackKind> track,
        std::optional<std::int64_t> layerIndex, std::optional<double> at, std::optional<double> canvasX = std::nullopt,
        std::optional<double> canvasY = std::nullopt);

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
    // Writes the video's sound into the package as its one M4A (`source` is the video's file,
    // resolved inside the package), registers it, folding older extractions into it, and when
    // asked places it as a music clip; lined up with `alignTo`, whose own sound is then muted.
    void extractAudioFromVideo(
        const MediaReference& video, const QString& source, bool addToTimeline, std::optional<TimelineClip> alignTo);
    // Ends a narration take: the playhead goes to its end, and once its file's length is read
    // it becomes a "Voiceover" clip on the microphone track where the take began (one step).
    // A take that could not be moved into the package is kept on disk and said so.
    void finishVoiceoverRecording();
    // Fills in missing pixel sizes and durations as one step.
    void backfillMediaDimensions(const QList<QUuid>& mediaIDs);
    // Hands the media missing a size (or below 2 pixels) or a duration to backfillMediaDimensions.
    void backfillAllMediaDimensionsIfNeeded();
    // In stored order, the media whose width or height is missing or below 2, or whose
    // duration is missing.
    static QList<QUuid> mediaMissingDimensions(const VelotrineProject& project);
    void clampPlayheadToPlayableDuration();

private:
    struct Placement {
        std::optional<TrackKind> track;
        std::optional<std::int64_t> layerIndex;
        double at = 0;
        std::optional<double> canvasX;
        std::optional<double> canvasY;
    };
    struct ImportRun {
        QStringList paths;
        bool placeOnTimeline = false;
        std::optional<TrackKind> track;
        std::optional<std::int64_t> layerIndex;
        std::optional<double> at;
        std::optional<double> canvasX;
        std::optional<double> canvasY;
        QString package;
        std::uint64_t generation = 0;
        std::optional<QUuid> room;
    };
    // The one flow of a backfill, with or without a placement after it.
    QCoro::Task<> backfillThenPlace(QList<QUuid> mediaIDs, std::optional<Placement> placement);
    QCoro::Task<> runImport(ImportRun run);
    QCoro::Task<> runExtraction(MediaReference video, QString source, QString package, std::uint64_t generation,
        bool addToTimeline, std::optional<TimelineClip> alignTo);
    QCoro::Task<> placeVoiceover(
        VoiceoverTake take, QString package, std::uint64_t generation, std::optional<QUuid> room);
    // True while the same package and opening are current.
    bool stillOpen(const QString& package, std::uint64_t generation) const;

    EditorController& m_controller;
    std::shared_ptr<const MediaProbe> m_probe;
    // Held by nothing else: the flows hold it weakly to learn, after a wait, that this is gone.
    std::shared_ptr<int> m_life = std::make_shared<int>(0);
};

} // namespace velotrine
