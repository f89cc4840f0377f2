#pragma once

#include "Core/Commands/BatchTrimClipsCommand.h"
#include "Core/Commands/ClipPropertyChannels.h"
#include "Core/Commands/LayerFlipAxis.h"
#include "Core/Commands/MoveClipsCommand.h"
#include "Core/Models/TimelineClip.h"
#include "Core/Models/TimelineMarker.h"
#include "Core/Models/TrackKind.h"
#include "Core/Models/TransitionRef.h"
#include "Core/Models/ZoomBlock.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QStringList>
#include <QUuid>

#include <functional>
#include <optional>

namespace velotrine {

// Every way out of the timeline panel: the panel issues no command itself, each gesture
// calls one of these. The editor fills all of them once; each acts through the editor's
// controller, so a call made later still reaches the same state. Main thread.
struct EditorTimelineCallbacks {
    using Action = std::function<void()>;
    using ClipIDs = QList<QUuid>;
    using KeyframeTimes = QHash<QUuid, double>;

    // Editing and history.
    Action onSplit;
    Action onDelete;
    Action onRippleDelete;
    Action onUndo;
    Action onRedo;
    Action onTrimBeforePlayhead;
    Action onTrimAfterPlayhead;
    Action onCloseGaps;
    std::function<void(const QList<BatchTrimClipsCommand::Item>&)> onTrimClips;
    std::function<void(const QList<MoveClipsCommand::Item>&)> onMoveClips;
    Action onBeginScrub;
    Action onEditSurfaceFocus;
    Action onJumpToStart;

    // Clip operations.
    std::function<void(const ClipIDs&, double speed)> onSetSpeed;
    std::function<void(const ClipIDs&)> onReverseClips;
    std::function<void(LayerFlipAxis, const ClipIDs&)> onFlipClips;
    Action onFreezeFrame;
    std::function<void(const TimelineClip&, bool addToTimeline)> onExtractAudio;
    std::function<void(const TimelineClip&)> onCropClip;
    std::function<void(const TimelineClip&)> onUpdateAnimatedClip;

    // Keyframes.
    Action onAddKeyframe;
    std::function<void(const QUuid& clipID, const QUuid& keyID, bool additive)> onSelectKeyframe;
    std::function<void(const QUuid& clipID, const KeyframeTimes&)> onLiveKeyframeTimes;
    std::function<void(const QUuid& clipID, const KeyframeTimes&)> onCommitKeyframeTimes;

    // Zoom blocks.
    Action onAddZoom;
    std::function<void(double seconds)> onAddZoomAtTime;
    std::function<void(std::optional<double> seconds)> onZoomLaneHoverTime;
    Action onPlaceZoom;
    std::function<void(const QList<ZoomBlock>&)> onModifyZooms;

    // Tracks and lanes.
    std::function<void(TrackKind, bool muted)> onMuteTrack;
    std::function<void(TrackKind, bool hidden)> onHideTrack;
    std::function<void(const TimelineLane&, bool muted)> onMuteLane;
    std::function<void(const TimelineLane&, bool hidden)> onHideLane;
    std::function<void(const TimelineLane&, bool locked)> onLockLane;
    std::function<void(const TimelineLane&)> onDeleteLane;
    std::function<void(TrackKind, qsizetype toPresentIndex)> onReorderVisualTrack;
    std::function<void(TrackKind, std::int64_t fromLayer, qsizetype toSlot)> onReorderStackedLayer;

    // Adding content and drops.
    Action onAddTitle;
    Action onAddSubtitle;
    Action onAddImageOverlay;
    std::function<void(const QStringList& paths, std::optional<TrackKind>, std::int64_t layerIndex, double seconds)>
        onDropFiles;
    std::function<void(const QList<QUuid>& mediaIDs, std::optional<TrackKind>, std::int64_t layerIndex, double seconds)>
        onDropMediaIDs;

    // Transitions.
    std::function<void(const TransitionRef&)> onAddTransition;
    std::function<void(const QUuid&)> onRemoveTransition;

    // Clip properties clipboard.
    std::function<void(const TimelineClip&)> onCopyClipProperties;
    std::function<void(ClipPropertyChannels, const ClipIDs&)> onPasteClipProperties;
    Action onPasteClipPropertiesChoose;

    // Groups, links and compound rooms.
    Action onGroupClips;
    Action onLinkClips;
    Action onUnlinkClips;
    std::function<void(const QUuid&)> onUngroupClip;
    std::function<void(const QUuid&)> onOpenCompound;
    std::function<void(const std::optional<QUuid>&)> onSelectCompoundPath;

    // Bookmarks.
    Action onAddMarker;
    Action onAddRangeMarker;
    std::function<void(const TimelineMarker&)> onModifyMarker;
    std::function<void(const QSet<QUuid>&)> onDeleteMarkers;
    std::function<void(const QUuid&)> onBeginRenameMarker;
    std::function<void(const QUuid&)> onJumpToMarker;

    // Voiceover.
    Action onToggleVoiceoverRecord;
};

} // namespace velotrine
