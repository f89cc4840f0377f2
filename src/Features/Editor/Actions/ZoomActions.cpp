#include "Features/Editor/Actions/ZoomActions.h"

#include "App/AppState.h"
#include "Core/Commands/AddZoomCommand.h"
#include "Core/Commands/BatchModifyZoomsCommand.h"
#include "Core/Commands/ModifyZoomCommand.h"
#include "Core/Utilities/Uuid.h"
#include "Features/Editor/Actions/EditorSelectionRules.h"
#include "Features/Editor/Shell/EditorController.h"

#include <algorithm>
#include <cmath>

namespace velotrine {

namespace {

// The entry and exit guessed before fitting keep this much room besides the block's hold.
constexpr double kTransitionSlack = 0.16;
constexpr double kLengthSlack = 0.01;
// The first fit of the transitions into a block long enough never to limit them.
constexpr double kUnlimitedBlock = 1000;
constexpr CubicBezierEasing kManualZoomBezier { 0.33, 0, 0.2, 1 };

} // namespace

ZoomActions::ZoomActions(EditorController& controller)
    : m_controller(controller)
{
}

bool ZoomActions::zoomLaneLocked() const
{
    const std::optional<VelotrineProject>& project = m_controller.app().currentProject();
    return project && project->timeline.lockedLanes.contains(EditorSelectionRules::zoomLaneID());
}

ZoomLayout::TransitionDurations ZoomActions::transitionEstimate(double strength)
{
    const double magnification = std::max(strength, 0.05) * 1.35 + 1;
    const double entry = std::log(std::max(magnification, 1.15)) / std::log(5.0) * 1.05 + 0.42;
    return ZoomLayout::clampTransitions(entry, 1.06 * entry, kUnlimitedBlock);
}

void ZoomActions::addZoom(std::optional<double> at, std::optional<double> targetX, std::optional<double> targetY)
{
    if (zoomLaneLocked())
        return;
    AppState& app = m_controller.app();
    const double time = at.value_or(m_controller.state().playhead);
    if (at)
        m_controller.setPlayhead(*at);

    const std::optional<VelotrineProject>& project = app.currentProject();
    double x = targetX.value_or(0.5);
    double y = targetY.value_or(0.5);
    if ((!targetX || !targetY) && project) {
        QList<TimelineClip> screenClips;
        for (const TimelineClip& clip : project->timeline.clips)
            if (clip.track == TrackKind::screen && clip.layerIndex == 0 && clip.kind != ClipKind::group)
                screenClips.append(clip);
        if (const auto sample = project->interactions.cursorSample(time, project->cursor, screenClips)) {
            if (!targetX)
                x = sample->x;
            if (!targetY)
                y = sample->y;
        }
    }

    ZoomBlock zoom;
    zoom.id = makeUuid();
    zoom.range = { MediaTime(time), MediaTime(time + kNewZoomSeconds) };
    zoom.targetX = x;
    zoom.targetY = y;
    zoom.strength = project ? project->smartZoom.zoomStrength : kStrengthWithoutProject;
    zoom.easing = ZoomEasing::easeInOut;
    zoom.exitEasing = ZoomEasing::easeInOut;
    zoom.bezier = kManualZoomBezier;
    zoom.exitBezier = kManualZoomBezier;
    zoom.easingLinked = true;
    zoom.followCursor = false;
    zoom.motionStyle = ZoomMotionStyle::smooth;
    zoom.isManual = true;

    const QList<ZoomBlock> others = project ? project->timeline.zooms : QList<ZoomBlock>();
    const double timelineEnd = std::max(project ? project->timeline.duration().seconds : 0.0, time + kNewZoomSeconds);
    ZoomLayout::TransitionDurations transitions = transitionEstimate(zoom.strength);
    double length = kNewZoomSeconds;
    if (transitions.entry + transitions.exit + kTransitionSlack > kNewZoomSeconds + kLengthSlack) {
        zoom.range = ZoomLayout::clampRange(
            { MediaTime(time), MediaTime(time + transitions.entry + transitions.exit + kTransitionSlack) }, zoom.id,
            others, {}, timelineEnd, ZoomLayout::ResizeMode::trailing);
        length = zoom.range.end.seconds - zoom.range.start.seconds;
    }
    transitions = ZoomLayout::clampTransitions(transitions.entry, transitions.exit, length);
    zoom.entryDuration = transitions.entry;
    zoom.exitDuration = transitions.exit;
    zoom.applySpeedPreset(ZoomSpeedPreset::normal, others, timelineEnd);

    app.perform(std::make_shared<AddZoomCommand>(zoom));

    // The command may have moved the block into free space; a refused add may find the
    // manual block already standing there.
    std::optional<QUuid> found;
    if (const std::optional<VelotrineProject>& after = app.currentProject()) {
        for (const ZoomBlock& block : after->timeline.zooms)
            if (block.id == zoom.id)
                found = block.id;
        if (!found)
            for (const ZoomBlock& block : after->timeline.zooms)
                if (block.isManual && std::abs(block.range.start.seconds - time) < kFoundNearSeconds)
                    found = block.id;
    }
    if (!found) {
        m_controller.mutate([](EditorState& s) { s.addingZoom = false; });
        return;
    }
    const QUuid id = *found;
    m_controller.mutate([id](EditorState& s) {
        s.selection.selectZooms({ id }, id);
        s.selection.clearClips();
        s.addingZoom = false;
        s.isPlaying = false;
        s.editorFocused = true;
    });
    emit m_controller.focusRequested();
}

void ZoomActions::modifyZooms(const QList<ZoomBlock>& zooms)
{
    if (zoomLaneLocked())
        return;
    AppState& app = m_controller.app();
    if (zooms.size() == 1)
        app.perform(std::make_shared<ModifyZoomCommand>(zooms.first()));
    else
        app.perform(std::make_shared<BatchModifyZoomsCommand>(zooms));
}

void ZoomActions::zoomCanvasOrTimeline(bool zoomIn)
{
    EditorPlaybackHooks& hooks = m_controller.playbackHooks();
    if (hooks.isPointerOverCanvas()) {
        hooks.zoomCanvasFromKeyboard(zoomIn ? kCanvasZoomIn : kCanvasZoomOut);
        return;
    }
    double zoom = m_controller.state().timelineZoom * (zoomIn ? kTimelineZoomIn : 1 / kTimelineZoomIn);
    if (!(zoom >= EditorController::kMinimumZoom))
        zoom = EditorController::kMinimumZoom;
    zoom = std::min(zoom, EditorController::kMaximumZoom);
    m_controller.setTimelineZoom(zoom);
}

} // namespace velotrine
