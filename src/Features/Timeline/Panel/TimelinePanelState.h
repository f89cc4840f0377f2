#pragma once

#include "Core/Models/TimelineMarker.h"
#include "Core/Models/TrackKind.h"
#include "Core/Timeline/TimelineClipIndex.h"
#include "Features/Timeline/Panel/TimelineDragState.h"
#include "Features/Timeline/Panel/TimelineZoomGesture.h"
#include "Features/Timeline/Panel/TimelineZoomScrollRequest.h"

#include <QHash>
#include <QPointF>
#include <QString>
#include <QUuid>

#include <functional>
#include <limits>
#include <optional>

namespace velotrine {

class FilmstripCache;
class WaveformCache;

// The last pointer over the lane pane (pane coordinates) and a way to read the pane's own
// scroll offset, which the lane area installs while it exists.
struct TracksPointerBox {
    std::optional<QPointF> pointer;
    // The scroll view's offset (0 at the left end, negative scrolled right); empty: no view.
    std::function<double()> liveScrollX;
};

// What the timeline panel keeps for itself while the editor rebuilds its inputs. Times read
// from the host clock are seconds (HostClock.h); the distant past is minus infinity.
struct TimelinePanelState {
    // The preview caches, owned by the panel model.
    WaveformCache* waveforms = nullptr;
    FilmstripCache* filmstrips = nullptr;
    // Live geometry of clips being moved or trimmed, drawn in place of the stored values.
    QHash<QUuid, ClipGeometry> clipPreview;
    // Live target lanes of clips being moved; a lane that does not exist yet is shown.
    QHash<QUuid, TimelineLane> clipLanePreview;
    QHash<QUuid, ZoomGeometry> zoomPreview;
    std::optional<DragSession> dragSession;
    std::optional<QUuid> selectionAnchorClip;
    // The lane whose header is dragged to reorder the visual stack, and where it would land
    // among the reorderable lanes.
    std::optional<TimelineLane> draggingVisualLane;
    std::optional<int> visualDropLaneIndex;
    std::optional<QUuid> selectionAnchorZoom;
    // The playhead time when the scrub began; none while no scrub runs.
    std::optional<double> scrubOriginSeconds;
    std::optional<double> playAreaSetOrigin;
    std::optional<MarqueeSession> marquee;
    // The lane under media dragged in from outside, and the lane a clip move targets.
    std::optional<TimelineLane> dropTargetLane;
    std::optional<TimelineLane> moveTargetLane;
    ClipMoveBuffer clipMoveBuffer;
    TimelineClipIndexCache clipIndexCache;
    ZoomDragBuffer zoomDragBuffer;
    std::optional<QUuid> markerDragID;
    std::optional<double> markerDragOrigin;
    std::optional<TimelineMarker> markerDragDraft;
    QString markerListQuery;
    bool showMarkerList = false;
    KeyframeDragBuffer keyframeDragBuffer;
    QHash<QUuid, double> keyframeTimePreview;
    std::optional<TransitionHandleHover> transitionHandleHover;
    std::optional<TransitionDurationDrag> transitionDurationDrag;
    // Clearing the selection does nothing before this host time (the release after a move).
    double ignoreSelectionClearUntil = -std::numeric_limits<double>::infinity();
    bool emptyDropTargeted = false;
    std::optional<double> zoomLaneHoverX;
    // The pane's scroll offset as last reported: x is 0 at the left end, negative scrolled right.
    QPointF timelineScrollOrigin;
    TracksPointerBox tracksPointer;
    // The whole lane pane, header column included.
    double timelinePaneWidth = 0;
    std::optional<TimelineZoomScrollRequest> zoomScrollRequest;
    // The skip flag, the anchor record and the gesture id of zooming.
    TimelineZoomGesture zoomGesture;
    double lastScrubEdgeScrollHostTime = 0;
    std::optional<PlayAreaDragKind> playAreaDragKind;
    struct PlayAreaRange {
        double start = 0;
        double end = 0;
        bool operator==(const PlayAreaRange&) const = default;
    };
    std::optional<PlayAreaRange> playAreaRangeOrigin;
};

} // namespace velotrine
