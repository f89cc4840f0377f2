#include "Features/Editor/Shell/EditorWiring.h"

#include "App/AppState.h"
#include "Core/Commands/AddTransitionCommand.h"
#include "Core/Commands/DeleteMarkersCommand.h"
#include "Core/Commands/ModifyClipCommand.h"
#include "Core/Commands/ModifyMarkerCommand.h"
#include "Core/Commands/RemoveTransitionCommand.h"
#include "Core/Commands/ReorderStackedLayerCommand.h"
#include "Core/Commands/ReorderVisualTrackCommand.h"
#include "Core/Commands/SetLaneLockedCommand.h"
#include "Features/Editor/Actions/EditorActionCatalog.h"
#include "Features/Editor/Shell/EditorActions.h"
#include "Features/Editor/Shell/EditorController.h"
#include "Platform/Capture/VoiceoverRecorder.h"

#include <QPointer>

namespace velotrine {

namespace {

const TimelineMarker* findMarker(const AppState& app, const QUuid& id)
{
    if (!app.currentProject())
        return nullptr;
    for (const TimelineMarker& marker : app.currentProject()->timeline.markers)
        if (marker.id == id)
            return &marker;
    return nullptr;
}

// Runs `task` later if the same project is still open then; otherwise `dropped`.
void postForOpenProject(EditorController& controller, std::function<void()> task, std::function<void()> dropped = {})
{
    QPointer<EditorController> self(&controller);
    const std::uint64_t generation = controller.app().openProjectGeneration();
    controller.post([self, generation, task = std::move(task), dropped = std::move(dropped)] {
        if (!self)
            return;
        if (self->app().openProjectGeneration() == generation && self->app().currentProject())
            task();
        else if (dropped)
            dropped();
    });
}

void pauseAndFocus(EditorController& controller)
{
    controller.mutate([](EditorState& state) {
        state.isPlaying = false;
        state.editorFocused = true;
    });
    emit controller.focusRequested();
}

} // namespace

EditorTimelineCallbacks makeEditorTimelineCallbacks(EditorController& c)
{
    EditorController* const ec = &c;
    AppState* const app = &c.app();
    auto actions = [ec]() -> EditorActions& { return ec->actions(); };
    EditorTimelineCallbacks k;

    // The toolbar's verbs run as the action table's entries do.
    k.onTriggerAction = [ec](EditorActionID id) { EditorActionCatalog::entry(id).run(*ec); };
    k.onRippleDelete = [actions] { actions().rippleDeleteSelected(); };
    k.onUndo = [app] { app->undo(); };
    k.onRedo = [app] { app->redo(); };
    k.onTrimBeforePlayhead = [actions] { actions().deleteBeforePlayhead(); };
    k.onTrimAfterPlayhead = [actions] { actions().deleteAfterPlayhead(); };
    k.onTrimClips = [actions](const QList<BatchTrimClipsCommand::Item>& items) { actions().trimClips(items); };
    k.onMoveClips = [actions](const QList<MoveClipsCommand::Item>& items) { actions().moveClips(items); };
    k.onBeginScrub = [ec] { pauseAndFocus(*ec); };
    k.onEditSurfaceFocus = [ec] { ec->mutate([](EditorState& s) { s.editSurface = EditorEditSurface::timeline; }); };

    k.onSetSpeed = [actions](const QList<QUuid>& ids, double speed) { actions().setClipSpeeds(ids, speed); };
    k.onReverseClips = [actions](const QList<QUuid>& ids) { actions().reverseClips(ids); };
    k.onFlipClips = [actions](LayerFlipAxis axis, const QList<QUuid>& ids) { actions().flipClips(axis, ids); };
    k.onExtractAudio = [app, actions](const TimelineClip& clip, bool addToTimeline) {
        // The clip's own media only: the crop routes' fallback by label does not apply here.
        std::optional<MediaReference> media;
        if (app->currentProject() && clip.mediaID)
            for (const MediaReference& item : app->currentProject()->media)
                if (item.id == *clip.mediaID) {
                    media = item;
                    break;
                }
        if (media)
            actions().extractAudioFromVideo(*media, addToTimeline, clip);
        else
            app->setErrorMessage(QStringLiteral("This clip has no source media to extract."));
    };
    k.onCropClip = [ec](const TimelineClip& clip) { ec->openLayerCrop(clip); };
    k.onUpdateAnimatedClip = [app](const TimelineClip& clip) {
        app->perform(std::make_shared<ModifyClipCommand>(clip));
        app->advancePreviewRevision();
    };

    k.onAddKeyframe = [actions] { actions().addKeyframeAtPlayhead(); };
    k.onSelectKeyframe = [actions](const QUuid& clip, const QUuid& key, bool additive) {
        actions().selectKeyframe(clip, key, additive);
    };
    k.onLiveKeyframeTimes
        = [actions](const QUuid& clip, const QHash<QUuid, double>& times) { actions().liveKeyframeTimes(clip, times); };
    k.onCommitKeyframeTimes = [actions](const QUuid& clip, const QHash<QUuid, double>& times) {
        actions().commitKeyframeTimes(clip, times);
    };

    k.onAddZoomAtTime = [actions](double seconds) { actions().addZoom(seconds, std::nullopt, std::nullopt); };
    k.onZoomLaneHoverTime = [ec](std::optional<double> seconds) {
        if (ec->state().zoomLaneHoverSeconds != seconds)
            ec->mutate([seconds](EditorState& s) { s.zoomLaneHoverSeconds = seconds; });
    };
    k.onPlaceZoom = [ec] { ec->mutate([](EditorState& s) { s.addingZoom = true; }); };
    k.onModifyZooms = [actions](const QList<ZoomBlock>& zooms) { actions().modifyZooms(zooms); };

    k.onMuteTrack = [actions](TrackKind track, bool muted) { actions().muteLane(TimelineLane { track, 0 }, muted); };
    k.onHideTrack = [actions](TrackKind track, bool hidden) { actions().hideLane(TimelineLane { track, 0 }, hidden); };
    k.onMuteLane = [actions](const TimelineLane& lane, bool muted) { actions().muteLane(lane, muted); };
    k.onHideLane = [actions](const TimelineLane& lane, bool hidden) { actions().hideLane(lane, hidden); };
    k.onLockLane = [app](const TimelineLane& lane, bool locked) {
        app->perform(std::make_shared<SetLaneLockedCommand>(lane, locked));
    };
    k.onDeleteLane = [actions](const TimelineLane& lane) { actions().deleteLane(lane); };
    k.onReorderVisualTrack = [app](TrackKind track, qsizetype index) {
        app->perform(std::make_shared<ReorderVisualTrackCommand>(track, index));
        app->advancePreviewRevision();
    };
    k.onReorderStackedLayer = [app](TrackKind track, std::int64_t fromLayer, qsizetype toSlot) {
        app->perform(std::make_shared<ReorderStackedLayerCommand>(track, fromLayer, toSlot));
        app->advancePreviewRevision();
    };

    k.onAddTitle = [actions] { actions().addTitleAtPlayhead(AddTextClipCommand::Role::title); };
    k.onAddSubtitle = [actions] { actions().addTitleAtPlayhead(AddTextClipCommand::Role::subtitle); };
    k.onAddImageOverlay = [actions] { actions().addImageOverlayAtPlayhead(); };
    k.onDropFiles = [ec, app, actions](
                        const QStringList& paths, std::optional<TrackKind> track, std::int64_t layer, double seconds) {
        if (!app->currentPackageURL()) {
            app->setErrorMessage(QStringLiteral("Open a project before importing media"));
            return;
        }
        // The layer means something only on the track it was dropped on.
        const std::optional<std::int64_t> lane = track ? std::optional<std::int64_t>(layer) : std::nullopt;
        postForOpenProject(*ec, [=] { actions().importMediaFromFinder(paths, true, track, lane, seconds); });
    };
    k.onDropMediaIDs
        = [ec, actions](const QList<QUuid>& ids, std::optional<TrackKind> track, std::int64_t layer, double seconds) {
              const std::optional<std::int64_t> lane = track ? std::optional<std::int64_t>(layer) : std::nullopt;
              postForOpenProject(*ec, [=] { actions().placeMediaOnTimeline(ids, track, lane, seconds); });
          };

    k.onAddTransition = [ec, app](const TransitionRef& transition) {
        app->perform(std::make_shared<AddTransitionCommand>(transition));
        ec->mutate([id = transition.id](EditorState& s) { s.selectedTransitionID = id; });
        app->advancePreviewRevision();
    };
    k.onRemoveTransition = [ec, app](const QUuid& id) {
        app->perform(std::make_shared<RemoveTransitionCommand>(id));
        if (ec->state().selectedTransitionID == id)
            ec->mutate([](EditorState& s) { s.selectedTransitionID.reset(); });
        app->advancePreviewRevision();
    };

    k.onCopyClipProperties = [ec](const TimelineClip& clip) {
        ec->mutate([snapshot = ClipPropertiesSnapshot::of(clip)](EditorState& s) {
            s.clipPropertiesClipboard = snapshot;
            s.pastePropertyChannels = { ClipPropertyChannels::kAllLayout };
        });
    };
    k.onPasteClipProperties = [actions](ClipPropertyChannels channels, const QList<QUuid>& ids) {
        actions().pasteClipProperties(channels, ids);
    };
    k.onPasteClipPropertiesChoose = [ec] {
        if (!ec->state().clipPropertiesClipboard)
            return;
        ec->mutate([](EditorState& s) {
            if (s.pastePropertyChannels.isEmpty())
                s.pastePropertyChannels = { ClipPropertyChannels::kAllLayout };
            s.showPastePropertiesSheet = true;
        });
    };

    k.onGroupClips = [actions] { actions().groupSelectedLayers(); };
    k.onLinkClips = [actions] { actions().linkSelectedClips(); };
    k.onUnlinkClips = [actions] { actions().unlinkSelectedClips(); };
    k.onUngroupClip = [ec, actions](const QUuid& id) {
        ec->mutate([id](EditorState& s) {
            s.selectedClipIDs = { id };
            s.focusedClipID = id;
        });
        actions().ungroupSelectedLayers();
    };
    k.onOpenCompound = [actions](const QUuid& id) { actions().openCompound(id); };
    k.onSelectCompoundPath = [actions](const std::optional<QUuid>& id) { actions().selectCompoundPath(id); };

    k.onAddMarker = [actions] { actions().addMarkerAtPlayhead(); };
    k.onAddRangeMarker = [actions] { actions().addRangeMarkerFromPlayArea(); };
    k.onModifyMarker
        = [app](const TimelineMarker& marker) { app->perform(std::make_shared<ModifyMarkerCommand>(marker)); };
    k.onDeleteMarkers = [ec, app](const QSet<QUuid>& ids) {
        if (ids.isEmpty())
            return;
        app->perform(std::make_shared<DeleteMarkersCommand>(QList<QUuid>(ids.cbegin(), ids.cend())));
        // The focus goes to a remaining selected bookmark, the first in the timeline's order.
        std::optional<QUuid> nextFocus;
        const QSet<QUuid> remaining = ec->state().selectedMarkerIDs - ids;
        if (app->currentProject())
            for (const TimelineMarker& marker : app->currentProject()->timeline.markers)
                if (remaining.contains(marker.id)) {
                    nextFocus = marker.id;
                    break;
                }
        ec->mutate([&](EditorState& s) {
            s.selectedMarkerIDs = remaining;
            if (s.focusedMarkerID && ids.contains(*s.focusedMarkerID))
                s.focusedMarkerID = nextFocus;
        });
    };
    k.onBeginRenameMarker = [ec, app](const QUuid& id) {
        const TimelineMarker* marker = findMarker(*app, id);
        if (!marker)
            return;
        ec->mutate([id, label = marker->label](EditorState& s) {
            s.markerRenameDraft = label;
            s.renamingMarkerID = id;
        });
    };
    k.onJumpToMarker = [ec, app](const QUuid& id) {
        const TimelineMarker* marker = findMarker(*app, id);
        if (!marker)
            return;
        const double time = marker->time.seconds;
        ec->mutate([id](EditorState& s) {
            s.isPlaying = false;
            s.selectedMarkerIDs = { id };
            s.focusedMarkerID = id;
        });
        ec->setPlayhead(time);
    };

    return k;
}

EditorCommandBridge makeEditorCommandBridge(EditorController& c)
{
    EditorCommandBridge bridge;
    // Every action of the table, so no field stays unset; a closure outliving its editor does nothing.
    const QPointer<EditorController> self(&c);
    for (const EditorActionEntry& entry : EditorActionCatalog::entries())
        if (entry.member)
            bridge.*entry.member = [self, run = entry.run] {
                if (self)
                    run(*self);
            };
    const EditorState& state = c.state();
    const EditorActions& actions = c.actions();
    bridge.isPlaying = state.isPlaying;
    bridge.isRecordingVoiceover = c.voiceoverRecorder().isRecording();
    bridge.shortcutsEnabled = c.editorShortcutsActive();
    bridge.canPaste = state.timelineClipboard
        && (!state.timelineClipboard->clips.isEmpty() || !state.timelineClipboard->zooms.isEmpty());
    bridge.hasTimelineSelection
        = !state.selectedClipIDs.isEmpty() || !state.selectedZoomIDs.isEmpty() || !state.selectedMarkerIDs.isEmpty();
    bridge.canGroupLayers = actions.canGroupSelectedLayers();
    bridge.canUngroupLayers = actions.canUngroupSelectedLayers();
    bridge.canLinkClips = actions.canLinkSelectedClips();
    bridge.canUnlinkClips = actions.canUnlinkSelectedClips();
    bridge.canFlipLayers = actions.canFlipSelectedLayers();
    return bridge;
}

} // namespace velotrine
