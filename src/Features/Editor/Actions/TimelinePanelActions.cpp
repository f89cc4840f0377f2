#include "Features/Editor/Actions/TimelinePanelActions.h"

#include "App/AppState.h"
#include "Core/Commands/AddTransitionCommand.h"
#include "Core/Commands/DeleteMarkersCommand.h"
#include "Core/Commands/ModifyClipCommand.h"
#include "Core/Commands/ModifyMarkerCommand.h"
#include "Core/Commands/RemoveTransitionCommand.h"
#include "Core/Commands/ReorderStackedLayerCommand.h"
#include "Core/Commands/ReorderVisualTrackCommand.h"
#include "Core/Commands/SetLaneLockedCommand.h"
#include "Features/Editor/Actions/EditorVerbs.h"
#include "Features/Editor/Shell/EditorController.h"
#include "Features/EditorSession/EditorActionCatalog.h"
#include "Features/Timeline/Panel/TimelinePanelEvents.h"

#include <QPointer>

namespace velotrine {

namespace {

const TimelineMarker* timelinePanelMarker(const AppState& app, const QUuid& id)
{
    if (!app.currentProject())
        return nullptr;
    for (const TimelineMarker& marker : app.currentProject()->timeline.markers)
        if (marker.id == id)
            return &marker;
    return nullptr;
}

// Runs `task` later if the same project is still open then.
void postForOpenProject(EditorController& controller, std::function<void()> task)
{
    QPointer<EditorController> self(&controller);
    const std::uint64_t generation = controller.app().openProjectGeneration();
    controller.post([self, generation, task = std::move(task)] {
        if (self && self->app().openProjectGeneration() == generation && self->app().currentProject())
            task();
    });
}

// The lane means something only on the track it was dropped on.
std::optional<std::int64_t> droppedLane(std::optional<TrackKind> track, std::int64_t layer)
{
    return track ? std::optional<std::int64_t>(layer) : std::nullopt;
}

} // namespace

TimelinePanelActions::TimelinePanelActions(EditorController& controller)
    : m_controller(controller)
{
}

void TimelinePanelActions::connect(TimelinePanelEvents& events)
{
    using E = TimelinePanelEvents;
    EditorController* const c = &m_controller;
    AppState* const app = &m_controller.app();
    auto on = [&events](auto signal, auto answer) { QObject::connect(&events, signal, &events, answer); };

    on(&E::actionTriggered, [c](EditorActionID id) { c->runAction(id, { EditorActionTrigger::Source::panel }); });
    on(&E::undoRequested, [app] { app->undo(); });
    on(&E::redoRequested, [app] { app->redo(); });
    on(&E::keyframeAddRequested, [c] { c->verbs().keyframes().addKeyframeAtPlayhead(); });
    on(&E::titleAddRequested, [c] { c->verbs().timeline().addTitleAtPlayhead(AddTextClipCommand::Role::title); });
    on(&E::subtitleAddRequested, [c] { c->verbs().timeline().addTitleAtPlayhead(AddTextClipCommand::Role::subtitle); });
    on(&E::imageOverlayAddRequested, [c] { c->verbs().timeline().addImageOverlayAtPlayhead(); });
    on(&E::pastePropertiesChooserRequested, [this] { choosePastedProperties(); });

    on(&E::keyframeSelected, [c](const QUuid& clip, const QUuid& key, bool additive) {
        c->verbs().keyframes().selectKeyframe(clip, key, additive);
    });
    on(&E::animatedClipEdited, [this](const TimelineClip& clip) { updateAnimatedClip(clip); });
    on(&E::keyframeTimesDragged, [c](const QUuid& clip, const QHash<QUuid, double>& times) {
        c->verbs().keyframes().liveKeyframeTimes(clip, times);
    });
    on(&E::keyframeTimesChanged, [c](const QUuid& clip, const QHash<QUuid, double>& times) {
        c->verbs().keyframes().commitKeyframeTimes(clip, times);
    });

    on(&E::zoomAddRequested, [c](double seconds) { c->verbs().zooms().addZoom(seconds, std::nullopt, std::nullopt); });
    on(&E::zoomLaneHovered, [this](std::optional<double> seconds) { hoverZoomLane(seconds); });
    on(&E::snapEnabledRequested, [this](bool enabled) { m_controller.setSnapEnabled(enabled); });
    on(&E::zoomsModified, [c](const QList<ZoomBlock>& zooms) { c->verbs().zooms().modifyZooms(zooms); });

    on(&E::clipSpeedsSet, [c](const QList<QUuid>& ids, double speed) { c->verbs().clips().setClipSpeeds(ids, speed); });
    on(&E::clipsReversed, [c](const QList<QUuid>& ids) { c->verbs().clips().reverseClips(ids); });
    on(&E::clipsFlipped, [c](LayerFlipAxis axis, const QList<QUuid>& ids) { c->verbs().clips().flipClips(axis, ids); });
    on(&E::audioExtractionRequested, [this](const TimelineClip& clip, bool add) { extractAudio(clip, add); });
    on(&E::clipsTrimmed,
        [c](const QList<BatchTrimClipsCommand::Item>& items) { c->verbs().timeline().trimClips(items); });
    on(&E::clipsMoved, [c](const QList<ClipMove>& moves) { c->verbs().timeline().moveClips(moves); });
    on(&E::scrubBegan, [c] {
        c->mutate([](EditorState& state) {
            state.isPlaying = false;
            state.editorFocused = true;
        });
        emit c->focusRequested();
    });

    on(&E::laneMuted, [c](const TimelineLane& lane, bool muted) { c->verbs().timeline().muteLane(lane, muted); });
    on(&E::laneHidden, [c](const TimelineLane& lane, bool hidden) { c->verbs().timeline().hideLane(lane, hidden); });
    on(&E::laneLocked, [this](const TimelineLane& lane, bool locked) { lockLane(lane, locked); });
    on(&E::laneDeleteRequested, [c](const TimelineLane& lane) { c->verbs().timeline().deleteLane(lane); });
    on(&E::visualTrackReordered, [this](TrackKind track, qsizetype index) { reorderVisualTrack(track, index); });
    on(&E::stackedLayerReordered,
        [this](TrackKind track, std::int64_t from, qsizetype to) { reorderStackedLayer(track, from, to); });

    on(&E::filesDropped,
        [this](const QStringList& paths, std::optional<TrackKind> track, std::int64_t layer, double seconds) {
            dropFiles(paths, track, layer, seconds);
        });
    on(&E::mediaDropped,
        [this](const QList<QUuid>& ids, std::optional<TrackKind> track, std::int64_t layer, double seconds) {
            dropMedia(ids, track, layer, seconds);
        });

    on(&E::cropRequested, [c](const TimelineClip& clip) { c->sheets().openLayerCrop(clip); });
    on(&E::transitionAdded, [this](const TransitionRef& transition) { addTransition(transition); });
    on(&E::transitionRemoved, [this](const QUuid& id) { removeTransition(id); });
    on(&E::ungroupRequested, [this](const QUuid& id) { ungroupClip(id); });
    on(&E::compoundOpenRequested, [c](const QUuid& id) { c->verbs().transport().openCompound(id); });
    on(&E::compoundPathSelected,
        [c](const std::optional<QUuid>& id) { c->verbs().transport().selectCompoundPath(id); });

    on(&E::clipPropertiesCopied, [this](const TimelineClip& clip) { copyClipProperties(clip); });
    on(&E::clipPropertiesPasted, [c](ClipPropertyChannels channels, const QList<QUuid>& ids) {
        c->verbs().clipboard().pasteClipProperties(channels, ids);
    });
    on(&E::editSurfaceFocused,
        [c] { c->mutate([](EditorState& state) { state.editSurface = EditorEditSurface::timeline; }); });

    on(&E::markerModified, [this](const TimelineMarker& marker) { modifyMarker(marker); });
    on(&E::markersDeleted, [this](const QSet<QUuid>& ids) { deleteMarkers(ids); });
    on(&E::markerRenameRequested, [this](const QUuid& id) { beginRenameMarker(id); });
    on(&E::markerJumpRequested, [this](const QUuid& id) { jumpToMarker(id); });
}

void TimelinePanelActions::extractAudio(const TimelineClip& clip, bool addToTimeline)
{
    AppState& app = m_controller.app();
    // The clip's own media only: the crop routes' fallback by label does not apply here.
    // A copy: the extraction changes the project the entry lives in.
    std::optional<MediaReference> media;
    if (const MediaReference* found
        = app.currentProject() ? findMedia(app.currentProject()->media, clip.mediaID) : nullptr)
        media = *found;
    if (media)
        m_controller.verbs().clips().extractAudioFromVideo(*media, addToTimeline, clip);
    else
        app.setErrorMessage(QStringLiteral("This clip has no source media to extract."));
}

void TimelinePanelActions::updateAnimatedClip(const TimelineClip& clip)
{
    m_controller.app().perform(std::make_shared<ModifyClipCommand>(clip));
}

void TimelinePanelActions::hoverZoomLane(std::optional<double> seconds)
{
    if (m_controller.state().zoomLaneHoverSeconds != seconds)
        m_controller.mutate([seconds](EditorState& state) { state.zoomLaneHoverSeconds = seconds; });
}

void TimelinePanelActions::lockLane(const TimelineLane& lane, bool locked)
{
    m_controller.app().perform(std::make_shared<SetLaneLockedCommand>(lane, locked));
}

void TimelinePanelActions::reorderVisualTrack(TrackKind track, qsizetype toPresentIndex)
{
    m_controller.app().perform(std::make_shared<ReorderVisualTrackCommand>(track, toPresentIndex));
}

void TimelinePanelActions::reorderStackedLayer(TrackKind track, std::int64_t fromLayer, qsizetype toSlot)
{
    m_controller.app().perform(std::make_shared<ReorderStackedLayerCommand>(track, fromLayer, toSlot));
}

void TimelinePanelActions::dropFiles(
    const QStringList& paths, std::optional<TrackKind> track, std::int64_t layer, double seconds)
{
    if (!m_controller.app().currentPackageURL()) {
        m_controller.app().setErrorMessage(QStringLiteral("Open a project before importing media"));
        return;
    }
    EditorController* const c = &m_controller;
    postForOpenProject(m_controller, [c, paths, track, lane = droppedLane(track, layer), seconds] {
        c->verbs().media().importMediaFromFinder(paths, true, track, lane, seconds);
    });
}

void TimelinePanelActions::dropMedia(
    const QList<QUuid>& mediaIDs, std::optional<TrackKind> track, std::int64_t layer, double seconds)
{
    EditorController* const c = &m_controller;
    postForOpenProject(m_controller, [c, mediaIDs, track, lane = droppedLane(track, layer), seconds] {
        c->verbs().media().placeMediaOnTimeline(mediaIDs, track, lane, seconds);
    });
}

void TimelinePanelActions::addTransition(const TransitionRef& transition)
{
    m_controller.app().perform(std::make_shared<AddTransitionCommand>(transition));
    m_controller.mutate([id = transition.id](EditorState& state) { state.selection.selectTransition(id); });
}

void TimelinePanelActions::removeTransition(const QUuid& transitionID)
{
    m_controller.app().perform(std::make_shared<RemoveTransitionCommand>(transitionID));
    if (m_controller.state().selection.transitionID() == transitionID)
        m_controller.mutate([](EditorState& state) { state.selection.selectTransition(std::nullopt); });
}

void TimelinePanelActions::copyClipProperties(const TimelineClip& clip)
{
    m_controller.mutate([snapshot = ClipPropertiesSnapshot::of(clip)](EditorState& state) {
        state.clipPropertiesClipboard = snapshot;
        state.pastePropertyChannels = { ClipPropertyChannels::kAllLayout };
    });
}

void TimelinePanelActions::choosePastedProperties()
{
    if (!m_controller.state().clipPropertiesClipboard)
        return;
    m_controller.mutate([](EditorState& state) {
        if (state.pastePropertyChannels.isEmpty())
            state.pastePropertyChannels = { ClipPropertyChannels::kAllLayout };
        state.showPastePropertiesSheet = true;
    });
}

void TimelinePanelActions::ungroupClip(const QUuid& compoundID)
{
    m_controller.mutate([compoundID](EditorState& state) { state.selection.selectClips({ compoundID }, compoundID); });
    m_controller.verbs().compound().ungroupSelectedLayers();
}

void TimelinePanelActions::modifyMarker(const TimelineMarker& marker)
{
    m_controller.app().perform(std::make_shared<ModifyMarkerCommand>(marker));
}

void TimelinePanelActions::deleteMarkers(const QSet<QUuid>& markerIDs)
{
    if (markerIDs.isEmpty())
        return;
    AppState& app = m_controller.app();
    app.perform(std::make_shared<DeleteMarkersCommand>(QList<QUuid>(markerIDs.cbegin(), markerIDs.cend())));
    std::optional<QUuid> nextFocus;
    const QSet<QUuid> remaining = m_controller.state().selection.markerIDs() - markerIDs;
    if (app.currentProject())
        for (const TimelineMarker& marker : app.currentProject()->timeline.markers)
            if (remaining.contains(marker.id)) {
                nextFocus = marker.id;
                break;
            }
    m_controller.mutate([&](EditorState& state) {
        state.selection.selectMarkers(remaining);
        if (state.selection.focusedMarkerID() && markerIDs.contains(*state.selection.focusedMarkerID()))
            state.selection.focusMarker(nextFocus);
    });
}

void TimelinePanelActions::beginRenameMarker(const QUuid& markerID)
{
    const TimelineMarker* marker = timelinePanelMarker(m_controller.app(), markerID);
    if (!marker)
        return;
    m_controller.mutate([markerID, label = marker->label](EditorState& state) {
        state.markerRenameDraft = label;
        state.renamingMarkerID = markerID;
    });
}

void TimelinePanelActions::jumpToMarker(const QUuid& markerID)
{
    const TimelineMarker* marker = timelinePanelMarker(m_controller.app(), markerID);
    if (!marker)
        return;
    const double time = marker->time.seconds;
    m_controller.mutate([markerID](EditorState& state) {
        state.isPlaying = false;
        state.selection.selectMarkers({ markerID }, markerID);
    });
    m_controller.setPlayhead(time);
}

} // namespace velotrine
