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
#include <QSet>
#include <QStringList>
#include <QUuid>

#include <cstdint>
#include <functional>
#include <optional>
#include <type_traits>
#include <utility>

namespace velotrine {

enum class EditorActionID;

// Every edit the timeline panel reports to the editor, which turns it into a command. The
// panel changes no project itself. An empty function is an absent callback: the eight optional
// ones decide whether the controls that need them are offered, and calling an absent required
// one does nothing but log once. Called on the main thread; no result is expected.
struct TimelinePanelCallbacks {
    using Action = std::function<void()>;
    using ClipIDs = QList<QUuid>;
    using KeyframeTimes = QHash<QUuid, double>;

    // A verb of the editor's action table, by its id: the toolbar's split, freeze, delete,
    // gap removal, zoom, bookmark, narration and jump to start run as the menus run them.
    std::function<void(EditorActionID id)> onTriggerAction;

    // Delete the selection and close the gap it leaves.
    std::function<void()> onRippleDelete;
    std::function<void()> onUndo;
    std::function<void()> onRedo;
    // A keyframe at the playhead on the animated clip.
    std::function<void()> onAddKeyframe;
    std::function<void(const QUuid& clipID, const QUuid& keyframeID, bool additive)> onSelectKeyframe;
    // A clip edited in the keyframe sidebar.
    std::function<void(const TimelineClip& clip)> onUpdateAnimatedClip;
    // While diamonds are dragged.
    std::function<void(const QUuid& clipID, const QHash<QUuid, double>& timesByKeyframe)> onLiveKeyframeTimes;
    // At the end of the drag.
    std::function<void(const QUuid& clipID, const QHash<QUuid, double>& timesByKeyframe)> onCommitKeyframeTimes;
    std::function<void()> onTrimBeforePlayhead;
    std::function<void()> onTrimAfterPlayhead;
    std::function<void(double seconds)> onAddZoomAtTime;
    // None when the pointer leaves the zoom lane.
    std::function<void(std::optional<double> seconds)> onZoomLaneHoverTime;
    // Aim a zoom by clicking the preview.
    std::function<void()> onPlaceZoom;
    std::function<void(const QList<QUuid>& clipIDs, double speed)> onSetSpeed;
    std::function<void(const QList<QUuid>& clipIDs)> onReverseClips;
    std::function<void(LayerFlipAxis axis, const QList<QUuid>& clipIDs)> onFlipClips;
    std::function<void(const TimelineClip& clip, bool addToTimeline)> onExtractAudio;
    // End of an edge trim, one item per clip.
    std::function<void(const QList<BatchTrimClipsCommand::Item>& trims)> onTrimClips;
    // End of a clip move, one item per clip.
    std::function<void(const QList<ClipMove>& moves)> onMoveClips;
    std::function<void(const QList<ZoomBlock>& zooms)> onModifyZooms;
    // A scrub or a playhead jump starts.
    std::function<void()> onBeginScrub;
    // From the editor; no control of the panel calls it.
    std::function<void(TrackKind track, bool muted)> onMuteTrack;
    // From the editor; no control of the panel calls it.
    std::function<void(TrackKind track, bool hidden)> onHideTrack;
    std::function<void(const TimelineLane& lane, bool muted)> onMuteLane;
    std::function<void(const TimelineLane& lane, bool hidden)> onHideLane;
    std::function<void(const TimelineLane& lane, bool locked)> onLockLane;
    std::function<void(const TimelineLane& lane)> onDeleteLane;
    std::function<void()> onAddTitle;
    std::function<void()> onAddSubtitle;
    std::function<void()> onAddImageOverlay;
    // No track: the editor chooses.
    std::function<void(
        const QStringList& paths, std::optional<TrackKind> track, std::int64_t layerIndex, double startSeconds)>
        onDropFiles;
    // Media-bin items.
    std::function<void(
        const QList<QUuid>& mediaIDs, std::optional<TrackKind> track, std::int64_t layerIndex, double startSeconds)>
        onDropMediaIDs;
    std::function<void(const TimelineClip& clip)> onCropClip;
    std::function<void(const TransitionRef& transition)> onAddTransition;
    std::function<void(const QUuid& transitionID)> onRemoveTransition;
    std::function<void(TrackKind track, qsizetype toPresentIndex)> onReorderVisualTrack;
    std::function<void(TrackKind track, std::int64_t fromLayer, qsizetype toSlot)> onReorderStackedLayer;
    std::function<void(const TimelineClip& clip)> onCopyClipProperties;
    std::function<void(ClipPropertyChannels channels, const QList<QUuid>& clipIDs)> onPasteClipProperties;
    // Open the dialog that chooses the channels.
    std::function<void()> onPasteClipPropertiesChoose;
    // The selection into a compound clip.
    std::function<void()> onGroupClips;
    std::function<void()> onLinkClips;
    std::function<void()> onUnlinkClips;
    std::function<void(const QUuid& compoundID)> onUngroupClip;
    std::function<void(const QUuid& compoundID)> onOpenCompound;
    // None: the main timeline.
    std::function<void(const std::optional<QUuid>& compoundID)> onSelectCompoundPath;
    // The timeline is now the active edit surface.
    std::function<void()> onEditSurfaceFocus;
    // A click on the bookmark lane: a bookmark where the editor puts it.
    std::function<void()> onAddMarker;
    std::function<void()> onAddRangeMarker;
    std::function<void(const TimelineMarker& marker)> onModifyMarker;
    std::function<void(const QSet<QUuid>& markerIDs)> onDeleteMarkers;
    std::function<void(const QUuid& markerID)> onBeginRenameMarker;
    std::function<void(const QUuid& markerID)> onJumpToMarker;

    enum class Need { required, optional };

    // Calls `visit(name, member, need)` for every callback in declaration order.
    template <typename Visitor> static void forEach(Visitor&& visit)
    {
        visit("onTriggerAction", &TimelinePanelCallbacks::onTriggerAction, Need::required);
        visit("onRippleDelete", &TimelinePanelCallbacks::onRippleDelete, Need::required);
        visit("onUndo", &TimelinePanelCallbacks::onUndo, Need::required);
        visit("onRedo", &TimelinePanelCallbacks::onRedo, Need::required);
        visit("onAddKeyframe", &TimelinePanelCallbacks::onAddKeyframe, Need::required);
        visit("onSelectKeyframe", &TimelinePanelCallbacks::onSelectKeyframe, Need::required);
        visit("onUpdateAnimatedClip", &TimelinePanelCallbacks::onUpdateAnimatedClip, Need::required);
        visit("onLiveKeyframeTimes", &TimelinePanelCallbacks::onLiveKeyframeTimes, Need::required);
        visit("onCommitKeyframeTimes", &TimelinePanelCallbacks::onCommitKeyframeTimes, Need::required);
        visit("onTrimBeforePlayhead", &TimelinePanelCallbacks::onTrimBeforePlayhead, Need::required);
        visit("onTrimAfterPlayhead", &TimelinePanelCallbacks::onTrimAfterPlayhead, Need::required);
        visit("onAddZoomAtTime", &TimelinePanelCallbacks::onAddZoomAtTime, Need::required);
        visit("onZoomLaneHoverTime", &TimelinePanelCallbacks::onZoomLaneHoverTime, Need::required);
        visit("onPlaceZoom", &TimelinePanelCallbacks::onPlaceZoom, Need::required);
        visit("onSetSpeed", &TimelinePanelCallbacks::onSetSpeed, Need::required);
        visit("onReverseClips", &TimelinePanelCallbacks::onReverseClips, Need::required);
        visit("onFlipClips", &TimelinePanelCallbacks::onFlipClips, Need::required);
        visit("onExtractAudio", &TimelinePanelCallbacks::onExtractAudio, Need::required);
        visit("onTrimClips", &TimelinePanelCallbacks::onTrimClips, Need::required);
        visit("onMoveClips", &TimelinePanelCallbacks::onMoveClips, Need::required);
        visit("onModifyZooms", &TimelinePanelCallbacks::onModifyZooms, Need::required);
        visit("onBeginScrub", &TimelinePanelCallbacks::onBeginScrub, Need::required);
        visit("onMuteTrack", &TimelinePanelCallbacks::onMuteTrack, Need::required);
        visit("onHideTrack", &TimelinePanelCallbacks::onHideTrack, Need::required);
        visit("onMuteLane", &TimelinePanelCallbacks::onMuteLane, Need::required);
        visit("onHideLane", &TimelinePanelCallbacks::onHideLane, Need::required);
        visit("onLockLane", &TimelinePanelCallbacks::onLockLane, Need::required);
        visit("onDeleteLane", &TimelinePanelCallbacks::onDeleteLane, Need::required);
        visit("onAddTitle", &TimelinePanelCallbacks::onAddTitle, Need::required);
        visit("onAddSubtitle", &TimelinePanelCallbacks::onAddSubtitle, Need::required);
        visit("onAddImageOverlay", &TimelinePanelCallbacks::onAddImageOverlay, Need::required);
        visit("onDropFiles", &TimelinePanelCallbacks::onDropFiles, Need::required);
        visit("onDropMediaIDs", &TimelinePanelCallbacks::onDropMediaIDs, Need::required);
        visit("onCropClip", &TimelinePanelCallbacks::onCropClip, Need::optional);
        visit("onAddTransition", &TimelinePanelCallbacks::onAddTransition, Need::optional);
        visit("onRemoveTransition", &TimelinePanelCallbacks::onRemoveTransition, Need::optional);
        visit("onReorderVisualTrack", &TimelinePanelCallbacks::onReorderVisualTrack, Need::required);
        visit("onReorderStackedLayer", &TimelinePanelCallbacks::onReorderStackedLayer, Need::required);
        visit("onCopyClipProperties", &TimelinePanelCallbacks::onCopyClipProperties, Need::required);
        visit("onPasteClipProperties", &TimelinePanelCallbacks::onPasteClipProperties, Need::required);
        visit("onPasteClipPropertiesChoose", &TimelinePanelCallbacks::onPasteClipPropertiesChoose, Need::required);
        visit("onGroupClips", &TimelinePanelCallbacks::onGroupClips, Need::optional);
        visit("onLinkClips", &TimelinePanelCallbacks::onLinkClips, Need::optional);
        visit("onUnlinkClips", &TimelinePanelCallbacks::onUnlinkClips, Need::optional);
        visit("onUngroupClip", &TimelinePanelCallbacks::onUngroupClip, Need::optional);
        visit("onOpenCompound", &TimelinePanelCallbacks::onOpenCompound, Need::optional);
        visit("onSelectCompoundPath", &TimelinePanelCallbacks::onSelectCompoundPath, Need::required);
        visit("onEditSurfaceFocus", &TimelinePanelCallbacks::onEditSurfaceFocus, Need::required);
        visit("onAddMarker", &TimelinePanelCallbacks::onAddMarker, Need::required);
        visit("onAddRangeMarker", &TimelinePanelCallbacks::onAddRangeMarker, Need::required);
        visit("onModifyMarker", &TimelinePanelCallbacks::onModifyMarker, Need::required);
        visit("onDeleteMarkers", &TimelinePanelCallbacks::onDeleteMarkers, Need::required);
        visit("onBeginRenameMarker", &TimelinePanelCallbacks::onBeginRenameMarker, Need::required);
        visit("onJumpToMarker", &TimelinePanelCallbacks::onJumpToMarker, Need::required);
    }

    // The callback's name ("onUndo"); empty for a member that is not a callback.
    template <typename Signature> static const char* nameOf(std::function<Signature> TimelinePanelCallbacks::*member)
    {
        using Member = std::function<Signature> TimelinePanelCallbacks::*;
        const char* result = "";
        forEach([&result, member](const char* name, auto candidate, Need) {
            if constexpr (std::is_same_v<decltype(candidate), Member>) {
                if (candidate == member)
                    result = name;
            }
        });
        return result;
    }

    // Calls the callback when it is present. An absent required one is logged once per name.
    template <typename... Params, typename... Args>
    void invoke(std::function<void(Params...)> TimelinePanelCallbacks::*member, Args&&... args) const
    {
        if (const auto& function = this->*member)
            function(std::forward<Args>(args)...);
        else
            reportAbsent(nameOf(member));
    }

    // Whether a callback is present: an absent optional one hides the controls that need it.
    template <typename Signature> bool offers(std::function<Signature> TimelinePanelCallbacks::*member) const
    {
        return bool(this->*member);
    }

private:
    static void reportAbsent(const char* name);
};

} // namespace velotrine
