#include "Features/Editor/Actions/CutActions.h"

#include "App/AppState.h"
#include "Core/Commands/DeleteClipsCommand.h"
#include "Core/Commands/DeleteInteractionEventsCommand.h"
#include "Core/Commands/DeleteMarkersCommand.h"
#include "Core/Commands/DeleteZoomsCommand.h"
#include "Core/Commands/MagnetGapsCommand.h"
#include "Core/Commands/ModifyClipCommand.h"
#include "Core/Commands/ReplaceClipsCommand.h"
#include "Core/Commands/RippleDeleteAfterPlayheadCommand.h"
#include "Core/Commands/RippleDeleteBeforePlayheadCommand.h"
#include "Core/Commands/SplitAllAtPlayheadCommand.h"
#include "Core/EditorSettingsStore.h"
#include "Core/Models/ClipLink.h"
#include "Core/Models/MainLinkage.h"
#include "Core/Timeline/SmartZoomEngine.h"
#include "Features/Editor/Actions/EditorSelectionRules.h"
#include "Features/Editor/Shell/EditorController.h"

#include <QPointer>

#include <cmath>

namespace velotrine {

namespace Rules = EditorSelectionRules;

CutActions::CutActions(EditorController& controller)
    : m_controller(controller)
{
}

void CutActions::focusAndStop()
{
    m_controller.mutate([](EditorState& s) {
        s.editorFocused = true;
        s.isPlaying = false;
    });
    emit m_controller.focusRequested();
}

void CutActions::splitSelected()
{
    focusAndStop();
    const std::optional<VelotrineProject>& project = m_controller.app().currentProject();
    if (!project)
        return;
    QSet<QUuid> candidates = m_controller.state().selection.clipIDs();
    if (candidates.isEmpty())
        for (const TimelineClip& clip : project->timeline.clips)
            candidates.insert(clip.id);
    candidates = Rules::unlockedClipIDs(candidates, project->timeline);
    if (candidates.isEmpty())
        return;
    m_controller.app().perform(
        std::make_shared<SplitAllAtPlayheadCommand>(MediaTime(m_controller.state().playhead), candidates));
}

void CutActions::deleteSelected()
{
    QPointer<EditorController> controller(&m_controller);
    m_controller.post([this, controller] {
        if (controller)
            deleteSelectedImmediate();
    });
}

void CutActions::rippleDeleteSelected()
{
    QPointer<EditorController> controller(&m_controller);
    m_controller.post([this, controller] {
        if (controller)
            rippleDeleteSelectedImmediate();
    });
}

std::shared_ptr<DeleteClipsCommand> CutActions::deleteClipsCommand(const QList<QUuid>& clipIDs, bool ripple) const
{
    const EditorSettingsStore& settings = m_controller.app().editorSettings();
    const std::optional<VelotrineProject>& project = m_controller.app().currentProject();
    return std::make_shared<DeleteClipsCommand>(clipIDs, ripple, settings.mainLinkageEnabled(),
        settings.mainLinkageTracks(), m_controller.app().currentPackageURL(),
        project ? std::optional<QStringList>(project->timeline.lockedLanes) : std::nullopt);
}

void CutActions::deleteSelectedKeyframes()
{
    const QSet<QUuid> keys = m_controller.state().selection.keyframeIDs();
    const std::optional<VelotrineProject>& project = m_controller.app().currentProject();
    if (keys.isEmpty() || !project)
        return;
    QList<TimelineClip> edited;
    for (const TimelineClip& clip : project->timeline.clips) {
        TimelineClip copy = clip;
        const qsizetype removed
            = copy.keyframes.removeIf([&](const LayerKeyframe& keyframe) { return keys.contains(keyframe.id); });
        if (removed > 0)
            edited.append(std::move(copy));
    }
    // One gesture, one undo step, however many clips held the keyframes.
    if (edited.size() == 1)
        m_controller.app().perform(std::make_shared<ModifyClipCommand>(std::move(edited.first())));
    else if (!edited.isEmpty())
        m_controller.app().perform(std::make_shared<ReplaceClipsCommand>(std::move(edited)));
    m_controller.mutate([](EditorState& s) { s.selection.selectKeyframes({}); });
}

void CutActions::deleteSelectedImmediate()
{
    focusAndStop();
    if (!m_controller.state().selection.keyframeIDs().isEmpty()) {
        deleteSelectedKeyframes();
        return;
    }
    AppState& app = m_controller.app();
    if (!app.currentProject())
        return;
    const VelotrineProject project = *app.currentProject();
    const EditorState& state = m_controller.state();

    QList<QUuid> events;
    for (const InteractionEvent& event : project.interactions.events)
        if (state.selection.keyEventIDs().contains(event.id))
            events.append(event.id);
    if (!events.isEmpty()) {
        app.perform(std::make_shared<DeleteInteractionEventsCommand>(events));
        m_controller.mutate(
            [&events](EditorState& s) { s.selection.deselectKeyEvents(QSet<QUuid>(events.cbegin(), events.cend())); });
        return;
    }

    QList<QUuid> zooms;
    if (!project.timeline.lockedLanes.contains(Rules::zoomLaneID()))
        for (const ZoomBlock& zoom : project.timeline.zooms)
            if (state.selection.zoomIDs().contains(zoom.id))
                zooms.append(zoom.id);
    QList<QUuid> clips;
    for (const TimelineClip* clip :
        Rules::clipsInOrder(Rules::unlockedClipIDs(state.selection.clipIDs(), project.timeline), project.timeline))
        clips.append(clip->id);
    const QSet<QUuid> selectedMarkers = state.selection.markerIDs();
    const bool ripple = app.editorSettings().rippleEditsEnabled();

    if (!zooms.isEmpty()) {
        app.perform(std::make_shared<DeleteZoomsCommand>(zooms));
    }
    QList<QUuid> markers;
    if (app.currentProject())
        for (const TimelineMarker& marker : app.currentProject()->timeline.markers)
            if (selectedMarkers.contains(marker.id))
                markers.append(marker.id);
    if (!markers.isEmpty())
        app.perform(std::make_shared<DeleteMarkersCommand>(markers));
    if (!clips.isEmpty()) {
        app.perform(deleteClipsCommand(clips, ripple));
    }
    m_controller.mutate([](EditorState& s) {
        s.selection.clearZooms();
        s.selection.clearMarkers();
        s.selection.clearClips();
        s.selection.selectKeyframes({});
        s.selection.clearKeyEvents();
    });
    clampPlayheadToPictureIfNeeded();
}

void CutActions::rippleDeleteSelectedImmediate()
{
    AppState& app = m_controller.app();
    if (!app.currentProject())
        return;
    const TimelineDocument& timeline = app.currentProject()->timeline;
    const EditorState& state = m_controller.state();
    QSet<QUuid> targets;
    const TimelineDocument::ClipIndex index = timeline.clipIndex();
    for (const QUuid& id : state.selection.clipIDs())
        if (index.contains(id))
            targets.insert(id);
    if (targets.isEmpty() && state.selection.focusedClipID() && index.contains(*state.selection.focusedClipID()))
        targets.insert(*state.selection.focusedClipID());
    targets = Rules::unlockedClipIDs(targets, timeline);
    if (targets.isEmpty())
        return;
    // Companions on locked lanes stay where they are.
    const QSet<QUuid> widened = Rules::unlockedClipIDs(ClipLink::expandWithLinked(targets, timeline.clips), timeline);
    QList<QUuid> ordered;
    for (const TimelineClip* clip : Rules::clipsInOrder(widened, timeline))
        ordered.append(clip->id);
    app.perform(deleteClipsCommand(ordered, true));
    m_controller.mutate([&widened](EditorState& s) { s.selection.deselectClips(widened); });
    clampPlayheadToPictureIfNeeded();
}

void CutActions::closeGapsNow()
{
    focusAndStop();
    AppState& app = m_controller.app();
    if (!app.currentProject())
        return;
    const TimelineDocument& timeline = app.currentProject()->timeline;
    const QSet<QUuid> ids = Rules::unlockedClipIDs(m_controller.state().selection.clipIDs(), timeline);
    if (ids.isEmpty() && std::none_of(timeline.clips.cbegin(), timeline.clips.cend(), [](const TimelineClip& clip) {
            return clip.isPrimaryMainPicture();
        }))
        return;
    app.perform(std::make_shared<MagnetGapsCommand>(ids, Rules::mainFollowTracks(app.editorSettings())));
}

QSet<QUuid> CutActions::trimTargetClipIDs(bool cuttingBefore) const
{
    const std::optional<VelotrineProject>& project = m_controller.app().currentProject();
    if (!project)
        return {};
    const QList<TimelineClip> scope = project->timeline.clipsInScope(m_controller.state().editingCompoundID());
    QSet<QUuid> seed = m_controller.state().selection.clipIDs();
    if (seed.isEmpty()) {
        const double t = m_controller.state().playhead;
        for (const TimelineClip& clip : scope) {
            const double s = clip.start.seconds;
            const double e = s + clip.duration.seconds;
            const bool straddles = s < t - 0.001 && e > t + 0.001;
            const bool reaches = cuttingBefore ? (s < t - 0.001 && std::abs(e - t) <= kTrimReach)
                                               : (e > t + 0.001 && std::abs(s - t) <= kTrimReach);
            if (straddles || reaches)
                seed.insert(clip.id);
        }
    }
    const EditorSettingsStore& settings = m_controller.app().editorSettings();
    QSet<QUuid> widened = ClipLink::expandWithLinked(seed, scope);
    widened = MainLinkage::expandWithMainLinkage(
        widened, scope, settings.mainLinkageEnabled(), settings.mainLinkageTracks());
    return Rules::unlockedClipIDs(widened, project->timeline);
}

void CutActions::deleteBeforePlayhead() { trimAtPlayhead(true); }

void CutActions::deleteAfterPlayhead() { trimAtPlayhead(false); }

void CutActions::trimAtPlayhead(bool before)
{
    focusAndStop();
    AppState& app = m_controller.app();
    const double t = m_controller.state().playhead;
    if (before && !(t > kTrimBeforeMinimum))
        return;
    const QSet<QUuid> targets = trimTargetClipIDs(before);
    if (targets.isEmpty())
        return;
    const bool ripple = app.editorSettings().rippleEditsEnabled();
    const std::set<TrackKind> follow = Rules::mainFollowTracks(app.editorSettings());
    if (before)
        app.perform(std::make_shared<RippleDeleteBeforePlayheadCommand>(
            MediaTime(t), targets, ripple, app.currentPackageURL(), follow));
    else
        app.perform(std::make_shared<RippleDeleteAfterPlayheadCommand>(
            MediaTime(t), targets, ripple, app.currentPackageURL(), follow));
    if (app.currentProject()) {
        const TimelineDocument::ClipIndex index = app.currentProject()->timeline.clipIndex();
        m_controller.mutate([&index](EditorState& s) {
            s.selection.retainClips([&index](const QUuid& id) { return index.contains(id); });
        });
    }
    clampPlayheadToPictureIfNeeded();
}

void CutActions::clampPlayheadToPictureIfNeeded()
{
    const std::optional<VelotrineProject>& project = m_controller.app().currentProject();
    if (!project)
        return;
    QList<TimelineClip> screens;
    for (const TimelineClip& clip : project->timeline.clips)
        if (clip.track == TrackKind::screen && clip.layerIndex == 0 && clip.kind != ClipKind::group)
            screens.append(clip);
    const std::optional<std::pair<double, double>> span = SmartZoomEngine::pictureSpan(screens);
    if (!span || !(m_controller.state().playhead > span->second + 0.001))
        return;
    m_controller.mutate([](EditorState& s) { s.isPlaying = false; });
    m_controller.setPlayhead(std::max(0.0, span->second - kPictureEndMargin));
}

} // namespace velotrine
