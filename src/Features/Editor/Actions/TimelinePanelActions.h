#pragma once

#include "Core/Commands/BatchTrimClipsCommand.h"
#include "Core/Commands/ClipPropertyChannels.h"
#include "Core/Commands/LayerFlipAxis.h"
#include "Core/Models/ClipMove.h"
#include "Core/Models/TimelineClip.h"
#include "Core/Models/TimelineMarker.h"
#include "Core/Models/TrackKind.h"
#include "Core/Models/TransitionRef.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QStringList>
#include <QUuid>

#include <cstdint>
#include <optional>

namespace velotrine {

class EditorController;
class TimelinePanelEvents;

// The editor's answers to what its timeline panel reports: each gesture becomes one of the
// editor's actions, a command through AppState::perform or a change of the editor's state,
// and the verbs the panel triggers by id run as the action table's entries do. One per
// controller; main thread.
class TimelinePanelActions {
public:
    explicit TimelinePanelActions(EditorController& controller);

    // Answers every event of the panel, for as long as `events` lives.
    void connect(TimelinePanelEvents& events);

    void extractAudio(const TimelineClip& clip, bool addToTimeline);
    void updateAnimatedClip(const TimelineClip& clip);
    void hoverZoomLane(std::optional<double> seconds);
    void lockLane(const TimelineLane& lane, bool locked);
    void reorderVisualTrack(TrackKind track, qsizetype toPresentIndex);
    void reorderStackedLayer(TrackKind track, std::int64_t fromLayer, qsizetype toSlot);
    // Files and media-bin items dropped on a track (none: the editor chooses) run on a later
    // turn, and only into the project they were dropped on.
    void dropFiles(const QStringList& paths, std::optional<TrackKind> track, std::int64_t layer, double seconds);
    void dropMedia(const QList<QUuid>& mediaIDs, std::optional<TrackKind> track, std::int64_t layer, double seconds);
    void addTransition(const TransitionRef& transition);
    void removeTransition(const QUuid& transitionID);
    void copyClipProperties(const TimelineClip& clip);
    void choosePastedProperties();
    void ungroupClip(const QUuid& compoundID);
    void modifyMarker(const TimelineMarker& marker);
    // The focus goes to a remaining selected bookmark, the first in the timeline's order.
    void deleteMarkers(const QSet<QUuid>& markerIDs);
    void beginRenameMarker(const QUuid& markerID);
    void jumpToMarker(const QUuid& markerID);

private:
    EditorController& m_controller;
};

} // namespace velotrine
