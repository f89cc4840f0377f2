#include "Features/Editor/Actions/KeyboardActions.h"

#include "App/AppState.h"
#include "Core/Commands/BatchModifyZoomsCommand.h"
#include "Core/Commands/ModifyClipCommand.h"
#include "Core/Commands/ModifyZoomCommand.h"
#include "Core/Commands/MoveClipsCommand.h"
#include "Core/Commands/SwapClipBlockOrderCommand.h"
#include "Core/Commands/SwapClipOrderCommand.h"
#include "Core/EditorSettingsStore.h"
#include "Core/Models/ClipLink.h"
#include "Core/Models/LayerKeyframeSampler.h"
#include "Core/Models/MainLinkage.h"
#include "Core/Timeline/SmartZoomEngine.h"
#include "Core/Timeline/ZoomLayout.h"
#include "Features/Editor/Actions/EditorSelectionRules.h"
#include "Features/Editor/Actions/EditorVerbs.h"
#include "Features/Editor/Shell/EditorController.h"

#include <algorithm>

namespace velotrine {

namespace Rules = EditorSelectionRules;

KeyboardActions::KeyboardActions(EditorController& controller)
    : m_controller(controller)
{
}

bool KeyboardActions::handleEscapeShortcut()
{
    if (!m_controller.keys().editorShortcutsActive())
        return false;
    const EditorState& state = m_controller.state();
    if (state.hasTimelineSelection()) {
        m_controller.clearTimelineSelection();
        return true;
    }
    if (state.canvasTool == CanvasEditTool::rotate) {
        m_controller.mutate([](EditorState& s) {
            s.canvasTool = CanvasEditTool::select;
            s.rotateAutoEngaged = false;
        });
        return true;
    }
    if (state.isSettingPlayArea) {
        m_controller.mutate([](EditorState& s) {
            s.isSettingPlayArea = false;
            if (!s.activePlaybackRange()) {
                s.playRangeStart.reset();
                s.playRangeEnd.reset();
            }
        });
        return true;
    }
    if (state.editingCompoundID()) {
        m_controller.verbs().transport().exitCompoundRoom();
        return true;
    }
    return false;
}

bool KeyboardActions::hasMovableTimelineSelection() const
{
    return !m_controller.state().selection.clipIDs().isEmpty() || !m_controller.state().selection.zoomIDs().isEmpty();
}

bool KeyboardActions::hasCanvasNudgeableSelection() const
{
    const std::optional<VelotrineProject>& project = m_controller.app().currentProject();
    if (!project)
        return false;
    for (const TimelineClip* clip : Rules::clipsInOrder(m_controller.state().selection.clipIDs(), project->timeline)) {
        if (Rules::isLocked(*clip, project->timeline))
            continue;
        const bool canvasTrack = clip->track == TrackKind::images || clip->track == TrackKind::overlays
            || clip->track == TrackKind::captions;
        switch (clip->kind) {
        case ClipKind::image:
        case ClipKind::overlay:
        case ClipKind::caption:
        case ClipKind::title:
        case ClipKind::shape:
        case ClipKind::path:
        case ClipKind::group:
            return true;
        default:
            if (canvasTrack)
                return true;
        }
    }
    return false;
}

void KeyboardActions::nudgeCanvasSelection(double dx, double dy)
{
    AppState& app = m_controller.app();
    if ((dx == 0 && dy == 0) || !app.currentProject())
        return;
    if (m_controller.state().isPlaying)
        m_controller.mutate([](EditorState& s) { s.isPlaying = false; });
    const double playhead = m_controller.state().playhead;
    const QSet<QUuid> keyframes = m_controller.state().selection.keyframeIDs();
    QList<TimelineClip> edited;
    for (const TimelineClip* clip :
        Rules::clipsInOrder(m_controller.state().selection.clipIDs(), app.currentProject()->timeline)) {
        if (Rules::isLocked(*clip, app.currentProject()->timeline))
            continue;
        LayerTransform pose = LayerKeyframeSampler::transform(
            playhead - clip->start.seconds, clip->transform, clip->keyframes, clip->autoAnimate);
        pose.x = std::clamp(pose.x + dx, kCanvasMinimum, kCanvasMaximum);
        pose.y = std::clamp(pose.y + dy, kCanvasMinimum, kCanvasMaximum);
        TimelineClip copy = *clip;
        copy.applyTransformEdit(pose, keyframes, playhead);
        edited.append(std::move(copy));
    }
    // Each nudged layer is its own undo step.
    for (TimelineClip& clip : edited)
        app.perform(std::make_shared<ModifyClipCommand>(std::move(clip)));
}

void KeyboardActions::nudgeTimelineSelection(double seconds)
{
    AppState& app = m_controller.app();
    if (seconds == 0 || !app.currentProject())
        return;
    if (m_controller.state().isPlaying)
        m_controller.mutate([](EditorState& s) { s.isPlaying = false; });
    const TimelineDocument& timeline = app.currentProject()->timeline;
    const EditorSettingsStore& settings = app.editorSettings();
    QSet<QUuid> ids = Rules::unlockedClipIDs(m_controller.state().selection.clipIDs(), timeline);
    ids = ClipLink::expandWithLinked(ids, timeline.clips);
    if (settings.mainLinkageEnabled())
        ids = MainLinkage::expandWithMainLinkage(ids, timeline.clips, true, settings.mainLinkageTracks());
    QList<MoveClipsCommand::Item> items;
    for (const TimelineClip* clip : Rules::clipsInOrder(Rules::unlockedClipIDs(ids, timeline), timeline)) {
        MoveClipsCommand::Item item;
        item.id = clip->id;
        item.newStart = MediaTime(std::max(0.0, clip->start.seconds + seconds));
        items.append(item);
    }
    if (!items.isEmpty())
        app.perform(std::make_shared<MoveClipsCommand>(
            items, false, settings.mainLinkageEnabled(), settings.mainLinkageTracks()));
    // The blocks move as a second undo step, over the timeline the clip move left.
    nudgeSelectedZooms(seconds);
}

void KeyboardActions::nudgeSelectedZooms(double seconds)
{
    AppState& app = m_controller.app();
    const QSet<QUuid>& selected = m_controller.state().selection.zoomIDs();
    if (selected.isEmpty() || !app.currentProject())
        return;
    const TimelineDocument& timeline = app.currentProject()->timeline;
    if (timeline.lockedLanes.contains(TimelineLane::of(TrackKind::zoomPan, 0).id()))
        return;
    const double timelineEnd = SmartZoomEngine::zoomTimelineEnd(timeline);
    QList<ZoomBlock> moved;
    for (const ZoomBlock& zoom : timeline.zooms) {
        if (!selected.contains(zoom.id))
            continue;
        ZoomBlock shifted = zoom;
        const MediaRange range { MediaTime(zoom.range.start.seconds + seconds),
            MediaTime(zoom.range.end.seconds + seconds) };
        shifted.range = ZoomLayout::clampRange(
            range, zoom.id, timeline.zooms, selected, timelineEnd, ZoomLayout::ResizeMode::move);
        if (shifted.range != zoom.range)
            moved.append(std::move(shifted));
    }
    if (moved.size() == 1)
        app.perform(std::make_shared<ModifyZoomCommand>(moved.first()));
    else if (!moved.isEmpty())
        app.perform(std::make_shared<BatchModifyZoomsCommand>(moved));
}

void KeyboardActions::swapSelectedClipOrder(int direction)
{
    AppState& app = m_controller.app();
    if (direction == 0 || !app.currentProject())
        return;
    const TimelineDocument& timeline = app.currentProject()->timeline;
    QList<QUuid> ids;
    for (const TimelineClip* clip : Rules::clipsInOrder(m_controller.state().selection.clipIDs(), timeline))
        if (!clip->parentID && !Rules::isLocked(*clip, timeline))
            ids.append(clip->id);
    if (ids.isEmpty())
        return;
    if (m_controller.state().isPlaying)
        m_controller.mutate([](EditorState& s) { s.isPlaying = false; });
    if (ids.size() == 1)
        app.perform(std::make_shared<SwapClipOrderCommand>(ids.first(), direction));
    else
        app.perform(std::make_shared<SwapClipBlockOrderCommand>(ids, direction));
}

void KeyboardActions::selectAllTimelineItems()
{
    const std::optional<VelotrineProject>& project = m_controller.app().currentProject();
    if (!project)
        return;
    QSet<QUuid> clips;
    for (const TimelineClip& clip : project->timeline.clips)
        clips.insert(clip.id);
    QSet<QUuid> zooms;
    for (const ZoomBlock& zoom : project->timeline.zooms)
        zooms.insert(zoom.id);
    const std::optional<QUuid> firstClip
        = project->timeline.clips.isEmpty() ? std::nullopt : std::optional<QUuid>(project->timeline.clips.first().id);
    const std::optional<QUuid> firstZoom
        = project->timeline.zooms.isEmpty() ? std::nullopt : std::optional<QUuid>(project->timeline.zooms.first().id);
    m_controller.mutate([&](EditorState& s) {
        s.selection.selectClips(clips);
        s.selection.selectZooms(zooms);
        if (!s.selection.focusedClipID())
            s.selection.focusClip(firstClip);
        if (!s.selection.focusedZoomID())
            s.selection.focusZoom(firstZoom);
    });
}

} // namespace velotrine
