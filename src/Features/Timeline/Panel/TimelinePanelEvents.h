#pragma once

#include "Core/Commands/BatchTrimClipsCommand.h"
#include "Core/Commands/ClipPropertyChannels.h"
#include "Core/Commands/LayerFlipAxis.h"
#include "Core/Models/ClipMove.h"
#include "Core/Models/TimelineClip.h"
#include "Core/Models/TimelineMarker.h"
#include "Core/Models/TrackKind.h"
#include "Core/Models/TransitionRef.h"
#include "Core/Models/ZoomBlock.h"

#include <QHash>
#include <QList>
#include <QMetaMethod>
#include <QObject>
#include <QSet>
#include <QStringList>
#include <QUuid>

#include <cstdint>
#include <optional>

namespace velotrine {

enum class EditorActionID;

// What the timeline panel reports to the editor: the verbs of the editor's action table by id,
// and every gesture as a typed signal the editor turns into a command. The panel changes no
// project itself. A control whose report nobody listens to is not offered where `offers` says
// so (cropping, transitions, compounds). Emitted on the main thread; no result is expected.
class TimelinePanelEvents : public QObject {
    Q_OBJECT

public:
    using QObject::QObject;

    // Whether anyone listens to `signal`: the optional controls are shown only then.
    template <typename Signal> bool offers(Signal signal) const
    {
        return isSignalConnected(QMetaMethod::fromSignal(signal));
    }

signals:
    // A verb of the editor's action table: the toolbar's and the menus' split, delete, ripple
    // delete, trims at the playhead, zoom and bookmark entries, grouping and linking run as
    // the editor's menus run them.
    void actionTriggered(velotrine::EditorActionID id);
    void undoRequested();
    void redoRequested();
    // The toolbar's magnet: snapping on (a parked playhead then snaps) or off.
    void snapEnabledRequested(bool enabled);
    // A keyframe at the playhead on the animated clip.
    void keyframeAddRequested();
    void titleAddRequested();
    void subtitleAddRequested();
    void imageOverlayAddRequested();
    // Open the sheet that chooses which clip properties to paste.
    void pastePropertiesChooserRequested();

    void keyframeSelected(const QUuid& clipID, const QUuid& keyframeID, bool additive);
    // A clip edited in the keyframe sidebar.
    void animatedClipEdited(const velotrine::TimelineClip& clip);
    // While diamonds are dragged, then once at the end of the drag.
    void keyframeTimesDragged(const QUuid& clipID, const QHash<QUuid, double>& timesByKeyframe);
    void keyframeTimesChanged(const QUuid& clipID, const QHash<QUuid, double>& timesByKeyframe);

    void zoomAddRequested(double seconds);
    // None when the pointer leaves the zoom lane.
    void zoomLaneHovered(std::optional<double> seconds);
    void zoomsModified(const QList<velotrine::ZoomBlock>& zooms);

    void clipSpeedsSet(const QList<QUuid>& clipIDs, double speed);
    void clipsReversed(const QList<QUuid>& clipIDs);
    void clipsFlipped(velotrine::LayerFlipAxis axis, const QList<QUuid>& clipIDs);
    void audioExtractionRequested(const velotrine::TimelineClip& clip, bool addToTimeline);
    // End of an edge trim, one item per clip.
    void clipsTrimmed(const QList<velotrine::BatchTrimClipsCommand::Item>& trims);
    // End of a clip move, one item per clip.
    void clipsMoved(const QList<velotrine::ClipMove>& moves);
    // A scrub or a playhead jump starts.
    void scrubBegan();

    void laneMuted(const velotrine::TimelineLane& lane, bool muted);
    void laneHidden(const velotrine::TimelineLane& lane, bool hidden);
    void laneLocked(const velotrine::TimelineLane& lane, bool locked);
    void laneDeleteRequested(const velotrine::TimelineLane& lane);
    void visualTrackReordered(velotrine::TrackKind track, qsizetype toPresentIndex);
    void stackedLayerReordered(velotrine::TrackKind track, std::int64_t fromLayer, qsizetype toSlot);

    // No track: the editor chooses.
    void filesDropped(const QStringList& paths, std::optional<velotrine::TrackKind> track, std::int64_t layerIndex,
        double startSeconds);
    // Media-bin items.
    void mediaDropped(const QList<QUuid>& mediaIDs, std::optional<velotrine::TrackKind> track, std::int64_t layerIndex,
        double startSeconds);

    // Optional: offered only while connected.
    void cropRequested(const velotrine::TimelineClip& clip);
    void transitionAdded(const velotrine::TransitionRef& transition);
    void transitionRemoved(const QUuid& transitionID);
    void ungroupRequested(const QUuid& compoundID);
    void compoundOpenRequested(const QUuid& compoundID);

    void clipPropertiesCopied(const velotrine::TimelineClip& clip);
    void clipPropertiesPasted(velotrine::ClipPropertyChannels channels, const QList<QUuid>& clipIDs);
    // None: the main timeline.
    void compoundPathSelected(const std::optional<QUuid>& compoundID);
    // The timeline is now the active edit surface.
    void editSurfaceFocused();

    void markerModified(const velotrine::TimelineMarker& marker);
    void markersDeleted(const QSet<QUuid>& markerIDs);
    void markerRenameRequested(const QUuid& markerID);
    void markerJumpRequested(const QUuid& markerID);
};

} // namespace velotrine
