#pragma once

#include "Core/Models/TrackKind.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QUuid>

#include <optional>
#include <variant>

namespace velotrine {

class TimelineClipIndex;
struct TimelineClip;
struct TimelinePanelState;
struct VelotrineProject;

// The records of the timeline's drags. Plain values held in the panel state: nothing in Qt
// repaints by itself when they change, so gesture updates cost no redraw.

// A clip's start and duration (seconds) while it is dragged.
struct ClipGeometry {
    double start = 0;
    double duration = 0;
    bool operator==(const ClipGeometry&) const = default;
};

// A zoom block's start and end (seconds) while it is dragged.
struct ZoomGeometry {
    double start = 0;
    double end = 0;
    bool operator==(const ZoomGeometry&) const = default;
};

// The end of a clip or zoom block being dragged.
enum class Edge { leading, trailing };

// Which part of the play area is being dragged.
enum class PlayAreaDragKind { move, leading, trailing };

// The drag in progress.
struct DragSession {
    struct ClipEdge {
        QUuid id;
        Edge edge = Edge::leading;
        ClipGeometry origin;
        bool operator==(const ClipEdge&) const = default;
    };
    struct ClipMove {
        QList<QUuid> ids;
        QHash<QUuid, ClipGeometry> origins;
        QHash<QUuid, TimelineLane> homeLanes;
        QUuid anchorID;
        bool operator==(const ClipMove&) const = default;
    };
    struct ZoomEdge {
        QUuid id;
        Edge edge = Edge::leading;
        ZoomGeometry origin;
        bool operator==(const ZoomEdge&) const = default;
    };
    struct ZoomMove {
        QList<QUuid> ids;
        QHash<QUuid, ZoomGeometry> origins;
        bool operator==(const ZoomMove&) const = default;
    };
    struct Marquee {
        TrackKind startTrack = TrackKind::screen;
        bool additive = false;
        bool operator==(const Marquee&) const = default;
    };

    std::variant<ClipEdge, ClipMove, ZoomEdge, ZoomMove, Marquee> kind;
    bool operator==(const DragSession&) const = default;
};

// The rubber-band selection in progress; x in lane coordinates.
struct MarqueeSession {
    int startTrackIndex = 0;
    int currentTrackIndex = 0;
    double startX = 0;
    double currentX = 0;
    bool additive = false;
    bool operator==(const MarqueeSession&) const = default;
};

// Working data of clip moves and edge trims.
struct ClipMoveBuffer {
    QList<QUuid> ids;
    QHash<QUuid, ClipGeometry> origins;
    QHash<QUuid, TimelineLane> homeLanes;
    QHash<QUuid, TimelineLane> targetLanes;
    std::optional<QUuid> anchorID;
    bool isActive = false;
    std::optional<double> stickySnapStart;
    std::optional<QUuid> edgeID;
    QList<QUuid> edgeIDs;
    std::optional<Edge> edge;
    std::optional<ClipGeometry> edgeOrigin;
    QHash<QUuid, ClipGeometry> edgeOrigins;
    std::optional<double> stickySnapEdge;

    void reset() { *this = ClipMoveBuffer(); }
    // Starts the record of an edge trim of `anchor` and the clips of `origins`; any move state
    // is dropped first.
    void beginEdge(const QUuid& anchor, Edge edge, const QHash<QUuid, ClipGeometry>& origins);
    bool operator==(const ClipMoveBuffer&) const = default;
};

// Working data of zoom-block moves and edge drags.
struct ZoomDragBuffer {
    QList<QUuid> ids;
    QHash<QUuid, ZoomGeometry> origins;
    bool isMoveActive = false;
    std::optional<QUuid> edgeID;
    std::optional<Edge> edge;
    std::optional<ZoomGeometry> edgeOrigin;

    void reset() { *this = ZoomDragBuffer(); }
    bool operator==(const ZoomDragBuffer&) const = default;
};

// Working data of keyframe-diamond drags; origins are keyframe times by keyframe id.
struct KeyframeDragBuffer {
    std::optional<QUuid> clipID;
    std::optional<QUuid> anchorKeyID;
    QHash<QUuid, double> origins;
    bool isActive = false;
    bool didMove = false;

    void reset() { *this = KeyframeDragBuffer(); }
    bool operator==(const KeyframeDragBuffer&) const = default;
};

// The cut handle under the pointer: the lane it is drawn on and its pair index (0 for the
// first and second main clip, and so on).
struct TransitionHandleHover {
    TimelineLane lane;
    int pairIndex = 0;
    bool operator==(const TransitionHandleHover&) const = default;
};

// A running duration drag on the transition of one cut, keyed by its pair index.
struct TransitionDurationDrag {
    int pairIndex = 0;
    std::optional<double> dragStartDuration;
    std::optional<double> liveDuration;
    bool operator==(const TransitionDurationDrag&) const = default;
};

// The earliest start and the latest end of a drag's origins; none without origins.
std::optional<double> earliestStart(const QHash<QUuid, ClipGeometry>& origins);
std::optional<double> earliestStart(const QHash<QUuid, ZoomGeometry>& origins);
std::optional<double> latestEnd(const QHash<QUuid, ClipGeometry>& origins);
std::optional<double> latestEnd(const QHash<QUuid, ZoomGeometry>& origins);

// Whether `clip` shows in `lane` now: a moved clip stays in its home lane for the whole move,
// else a lane preview decides, else the clip's own track and layer.
bool clipBelongs(const TimelineClip& clip, const TimelineLane& lane, const TimelinePanelState& state);
// The clips `lane` holds now, for lane heights and lane hits. From the index while nothing is
// moved (in no meaningful order), else every project clip that belongs, in stored order.
QList<const TimelineClip*> clipsOnLane(const TimelineLane& lane, const VelotrineProject* project,
    const TimelineClipIndex& index, const TimelinePanelState& state);
// The clips drawn wherever they are: previews, the focused clip, the clips of an active move
// and of an edge trim.
QSet<QUuid> pinnedTimelineClipIDs(const TimelinePanelState& state, const std::optional<QUuid>& focusedClipID);

} // namespace velotrine
