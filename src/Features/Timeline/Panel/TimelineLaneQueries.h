#pragma once

#include "Core/Models/TrackKind.h"
#include "Core/Timeline/PlayheadPlacement.h"

#include <QHash>
#include <QList>
#include <QUuid>

#include <cstdint>
#include <optional>

namespace velotrine {

struct TimelineClip;
struct VelotrineProject;

// The timeline panel's answers about its lanes and its time scale: the lanes shown and their
// order, the lanes a header drag reorders, the scale's length, and where a requested playhead
// time, a drop or a dragged zoom block lands. The parts that depend only on the project are
// remembered per project revision; the rest is computed on every call. Main thread.
class TimelineLaneQueries {
public:
    struct Inputs {
        const VelotrineProject* project = nullptr; // none: no project open
        std::uint64_t projectRevision = 0; // advanced on every change of the project
        bool hideUtilityLanes = false;
        bool isRecordingVoiceover = false;
        std::optional<double> voiceoverElapsed; // seconds since the take started
        double voiceoverTimelineStart = 0;
        double timeOrigin = 0;
        std::optional<double> scopedDuration; // set inside an opened compound
        bool snapEnabled = true;
        double pixelsPerSecond = 10;
        const QHash<QUuid, TimelineLane>* clipLanePreview = nullptr; // live target lanes of a move
    };

    // Whether a clip shows at the level of the clips indexed: the children of a group among them
    // live inside that group, while those of an opened compound are its shown level.
    static bool showsAtLevel(const TimelineClip& clip, const QHash<QUuid, qsizetype>& clipIndexByID);

    // Top to bottom; only lanes of the clips shown at the project's level.
    QList<TimelineLane> lanes(const Inputs& inputs);
    // The lanes of lanes() whose track takes part in the visual stack, in the same order.
    QList<TimelineLane> reorderableLanes(const Inputs& inputs);
    // The length of the time scale, measured from the time origin.
    double duration(const Inputs& inputs) const;
    // Where the playhead rests when the user asks for `seconds`.
    double resolvedPlayhead(const Inputs& inputs, double seconds);
    // Where media dropped at `seconds` on `track` (the screen track when none) starts.
    double resolvedInsertTime(const Inputs& inputs, double seconds, std::optional<TrackKind> track);
    // The latest time a dragged zoom block may reach; none without a project.
    std::optional<double> zoomClampEnd(const Inputs& inputs) const;
    // The ranges of the shown top-level clips the playhead snaps to; empty without a project.
    const QList<PlayheadPlacement::Range>& playableRanges(const Inputs& inputs);

private:
    void refreshRanges(const Inputs& inputs);
    // The timeline's own duration, a walk over every clip, remembered per revision.
    double timelineDuration(const Inputs& inputs) const;

    bool m_lanesBuilt = false;
    std::uint64_t m_lanesRevision = 0;
    bool m_lanesHideUtility = false;
    const VelotrineProject* m_lanesProject = nullptr;
    QList<TimelineLane> m_baseLanes; // before the voiceover and the move previews

    bool m_rangesBuilt = false;
    std::uint64_t m_rangesRevision = 0;
    const VelotrineProject* m_rangesProject = nullptr;
    QList<PlayheadPlacement::Range> m_ranges;
    QHash<TrackKind, QList<PlayheadPlacement::Range>> m_trackRanges;

    mutable bool m_durationBuilt = false;
    mutable std::uint64_t m_durationRevision = 0;
    mutable const VelotrineProject* m_durationProject = nullptr;
    mutable double m_timelineDuration = 0;
};

} // namespace velotrine
