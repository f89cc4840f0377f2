#include "tools/TimelineShotStates.h"

#include "Core/Models/VelotrineProject.h"
#include "Features/EditorSession/EditorSession.h"
#include "Features/Timeline/Blocks/TransitionCutHandles.h"
#include "Features/Timeline/FilmstripCache.h"
#include "Features/Timeline/Menus/ZoomContextMenu.h"
#include "Features/Timeline/Panel/TimelineLaneArea.h"
#include "Features/Timeline/Panel/TimelinePaintContext.h"
#include "Features/Timeline/Panel/TimelinePanelModel.h"
#include "Features/Timeline/Panel/TimelineViewPanel.h"
#include "Features/Timeline/WaveformCache.h"
#include "tools/WidgetPng.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QMenu>
#include <QMouseEvent>
#include <QUuid>

#include <algorithm>

namespace velotrine::tool {

namespace {

// The first clip on the main screen lane, else the first clip.
const TimelineClip* timelineShotFirstClip(const QList<TimelineClip>& clips)
{
    for (const TimelineClip& clip : clips)
        if (clip.track == TrackKind::screen && clip.layerIndex == 0 && !clip.parentID)
            return &clip;
    return clips.isEmpty() ? nullptr : &clips.first();
}

// A press at `from` and moves through `path` on the lane viewport, left unreleased so the drag
// shows; the real gestures handle every event.
void timelineShotDrag(TimelineViewPanel& panel, QPointF from, const QList<QPointF>& path,
    Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QWidget* viewport = panel.laneArea()->viewport();
    QMouseEvent press(
        QEvent::MouseButtonPress, from, viewport->mapToGlobal(from), Qt::LeftButton, Qt::LeftButton, modifiers);
    QApplication::sendEvent(viewport, &press);
    for (QPointF to : path) {
        QMouseEvent move(QEvent::MouseMove, to, viewport->mapToGlobal(to), Qt::NoButton, Qt::LeftButton, modifiers);
        QApplication::sendEvent(viewport, &move);
    }
}

// The pane point of time `seconds`, `rowY` below the top of `lane`'s row; none when the lane
// has no row.
std::optional<QPointF> timelineShotPoint(
    TimelineViewPanel& panel, const TimelineLane& lane, double seconds, double rowY)
{
    TimelineLaneArea* area = panel.laneArea();
    const TimelinePaintContext context = area->paintContext(area->viewport()->rect());
    for (const TimelineLaneLayout::Row& row : area->layout().rows)
        if (row.lane == lane)
            return QPointF(context.paneXForTime(seconds), context.paneRowRect(row).top() + rowY);
    return std::nullopt;
}

void settleTimelineShot() { QApplication::processEvents(); }

// Cuts the first main clip into `parts` touching pieces; the cuts between them get handles.
// Returns the pieces' ids in order.
QList<QUuid> timelineShotCutPieces(QList<TimelineClip>& clips, const TimelineClip& base, int parts)
{
    const double piece = base.duration.seconds / parts;
    QList<QUuid> ids { base.id };
    for (TimelineClip& clip : clips)
        if (clip.id == base.id)
            clip.duration = MediaTime(piece);
    for (int i = 1; i < parts; ++i) {
        TimelineClip next = base;
        next.id = QUuid::createUuid();
        next.linkGroupID.reset();
        next.keyframes.clear();
        next.start = MediaTime(base.start.seconds + piece * i);
        next.duration = MediaTime(piece);
        next.sourceIn = MediaTime(base.sourceIn.seconds + piece * i);
        clips.append(next);
        ids.append(next.id);
    }
    return ids;
}

TransitionRef timelineShotTransition(const QUuid& a, const QUuid& b, TransitionRef::Style style)
{
    TransitionRef transition;
    transition.id = QUuid::createUuid();
    transition.betweenClipA = a;
    transition.betweenClipB = b;
    transition.style = style;
    transition.duration = MediaTime(0.4);
    return transition;
}

// The time of the `n`th cut handle of the main recording; none when there is none.
std::optional<double> timelineShotCut(const VelotrineProject* project, int n)
{
    const auto pairs = TransitionCutHandles::pairs(project);
    if (n >= pairs.size() || !pairs[n])
        return std::nullopt;
    return pairs[n]->cutSeconds;
}

ZoomBlock timelineShotZoom(double start, double end, double magnification, bool manual)
{
    ZoomBlock zoom;
    zoom.id = QUuid::createUuid();
    zoom.range = MediaRange { MediaTime(start), MediaTime(end) };
    zoom.strength = (magnification - 1) / 1.35;
    zoom.isManual = manual;
    zoom.entryDuration = 0.45;
    zoom.exitDuration = 0.5;
    return zoom;
}

bool isTimelineShotZoomState(const QString& name) { return name.startsWith(QLatin1String("zoom ")); }

// The pane point `rowY` below the zoom lane's top at `seconds`.
std::optional<QPointF> timelineShotZoomPoint(TimelineViewPanel& panel, double seconds, double rowY = 22)
{
    return timelineShotPoint(panel, TimelineLane::of(TrackKind::zoomPan, 0), seconds, rowY);
}

void timelineShotHover(TimelineViewPanel& panel, QPointF at)
{
    QWidget* viewport = panel.laneArea()->viewport();
    QMouseEvent hover(QEvent::MouseMove, at, viewport->mapToGlobal(at), Qt::NoButton, Qt::NoButton, {});
    QApplication::sendEvent(viewport, &hover);
}

} // namespace

QStringList timelineShotStateNames()
{
    return { QStringLiteral("idle"), QStringLiteral("selected"), QStringLiteral("stub"), QStringLiteral("abutting"),
        QStringLiteral("ghost"), QStringLiteral("marquee"), QStringLiteral("drop"), QStringLiteral("media"),
        QStringLiteral("moving to another lane"), QStringLiteral("trimming"),
        QStringLiteral("marquee over three lanes"), QStringLiteral("keyframe drag"), QStringLiteral("cut handles"),
        QStringLiteral("transition drag"), QStringLiteral("zoom lane"), QStringLiteral("zoom move"),
        QStringLiteral("zoom edge drag"), QStringLiteral("zoom menu"), QStringLiteral("zoom lane menu"),
        QStringLiteral("crowded key chips"), QStringLiteral("recording ghost"), QStringLiteral("sidebar without clip"),
        QStringLiteral("sidebar without keys"), QStringLiteral("sidebar with keys") };
}

bool isTimelineShotState(const QString& name) { return timelineShotStateNames().contains(name); }

void prepareTimelineShotProject(const QString& name, VelotrineProject& project, double pixelsPerSecond)
{
    QList<TimelineClip>& clips = project.timeline.clips;
    if (isTimelineShotZoomState(name)) {
        // Manual and generated blocks along the recording, the last one selected in the state.
        const double unit = std::max(project.timeline.duration().seconds, 1.0) / 8;
        project.timeline.zooms = { timelineShotZoom(unit * 0.3, unit * 2, 2, true),
            timelineShotZoom(unit * 3.6, unit * 4.6, 1.5, false), timelineShotZoom(unit * 5, unit * 6.8, 3, true),
            timelineShotZoom(unit * 7.2, unit * 7.6, 1.25, true) };
    } else if (name == QLatin1String("crowded key chips")) {
        // Runs of shortcuts close together, and one alone.
        const double end = std::max(project.timeline.duration().seconds, 6.0);
        const QStringList labels { QStringLiteral("⌘C"), QStringLiteral("⌘V"), QStringLiteral("⇧⌘S"),
            QStringLiteral("⌘Z"), QStringLiteral("Esc"), QStringLiteral("⌥⇥") };
        int n = 0;
        for (const double at : { 0.1, 0.102, 0.104, 0.106, 0.3, 0.301, 0.6 }) {
            InteractionEvent event;
            event.id = QUuid::createUuid();
            event.time = MediaTime(end * at);
            event.kind = InteractionEventKind::keyActivity;
            event.keyLabel = labels[n++ % labels.size()];
            project.interactions.events.append(event);
        }
    }
    const TimelineClip* first = timelineShotFirstClip(clips);
    if (!first)
        return;
    const TimelineClip base = *first;
    const double pps = std::max(pixelsPerSecond, 1.0);
    if (name == QLatin1String("stub")) {
        // A 12-point clip on the next screen layer, under the first clip's middle.
        TimelineClip narrow = base;
        narrow.id = QUuid::createUuid();
        narrow.layerIndex = 1;
        narrow.linkGroupID.reset();
        narrow.keyframes.clear();
        narrow.start = MediaTime(base.start.seconds + base.duration.seconds / 2);
        narrow.duration = MediaTime(12 / pps);
        clips.append(narrow);
    } else if (name == QLatin1String("sidebar with keys") || name == QLatin1String("sidebar without keys")) {
        const bool keyed = name == QLatin1String("sidebar with keys");
        for (TimelineClip& clip : clips)
            if (clip.id == base.id) {
                clip.keyframes.clear();
                clip.autoAnimate = keyed;
                const ZoomEasing easings[] = { ZoomEasing::easeInOut, ZoomEasing::easeOut, ZoomEasing::linear };
                for (int i = 0; keyed && i < 3; ++i) {
                    LayerKeyframe key;
                    key.id = QUuid::createUuid();
                    key.time = base.duration.seconds * (0.1 + 0.3 * i);
                    key.easing = easings[i];
                    key.pace = i == 1 ? 1.5 : 1;
                    clip.keyframes.append(key);
                }
            }
    } else if (name == QLatin1String("keyframe drag")) {
        // Two keyframes on the first clip, a quarter and a half of the way in.
        for (TimelineClip& clip : clips)
            if (clip.id == base.id)
                for (double at : { 0.25, 0.5 }) {
                    LayerKeyframe key;
                    key.id = QUuid::createUuid();
                    key.time = base.duration.seconds * at;
                    clip.keyframes.append(key);
                }
    } else if (name == QLatin1String("cut handles")) {
        // Three pieces: an empty cut (hovered) and one holding a Fade.
        const QList<QUuid> ids = timelineShotCutPieces(clips, base, 3);
        project.timeline.transitions.append(timelineShotTransition(ids[1], ids[2], TransitionRef::Style::fade));
    } else if (name == QLatin1String("transition drag")) {
        const QList<QUuid> ids = timelineShotCutPieces(clips, base, 2);
        project.timeline.transitions.append(timelineShotTransition(ids[0], ids[1], TransitionRef::Style::dissolve));
    } else if (name == QLatin1String("abutting")) {
        // The first clip cut in two halves that touch.
        const double half = base.duration.seconds / 2;
        for (TimelineClip& clip : clips)
            if (clip.id == base.id)
                clip.duration = MediaTime(half);
        TimelineClip second = base;
        second.id = QUuid::createUuid();
        second.linkGroupID.reset();
        second.keyframes.clear();
        second.start = MediaTime(base.start.seconds + half);
        second.duration = MediaTime(half);
        second.sourceIn = MediaTime(base.sourceIn.seconds + half);
        second.label = QStringLiteral("Second half");
        clips.append(second);
    }
}

void applyTimelineShotState(const QString& name, TimelineViewPanel& panel)
{
    TimelinePanelModel& model = panel.model();
    const VelotrineProject* project = model.project();
    const TimelineClip* first = project ? timelineShotFirstClip(project->timeline.clips) : nullptr;
    TimelinePanelState& state = model.state();
    EditorSession& session = model.session();
    const auto select
        = [&session](const std::function<void(EditorSelection&)>& change) { session.changeSelection(change); };
    const QList<TimelineLane> lanes = model.lanes();
    if (name == QLatin1String("selected") && first) {
        select([first](EditorSelection& s) { s.selectClips({ first->id }, first->id); });
    } else if (name == QLatin1String("ghost") && first) {
        const TimelineLane home = TimelineLane::of(first->track, first->layerIndex);
        const TimelineLane target = TimelineLane::of(first->track, first->layerIndex + 1);
        ClipMoveBuffer& move = state.clipMoveBuffer;
        move.isActive = true;
        move.ids = { first->id };
        move.origins = { { first->id, ClipGeometry { first->start.seconds, first->duration.seconds } } };
        move.homeLanes = { { first->id, home } };
        move.targetLanes = { { first->id, target } };
        move.anchorID = first->id;
        state.clipLanePreview = { { first->id, target } };
        state.clipPreview = { { first->id, ClipGeometry { first->start.seconds + 1, first->duration.seconds } } };
        state.moveTargetLane = target;
        state.dragSession = DragSession { DragSession::ClipMove { move.ids, move.origins, move.homeLanes, first->id } };
        select([first](EditorSelection& s) { s.selectClips({ first->id }); });
        model.notifyLanePreviewsChanged();
    } else if (name == QLatin1String("marquee") && lanes.size() > 1) {
        state.marquee = MarqueeSession { 0, 1, 120, 420, false };
        state.dragSession = DragSession { DragSession::Marquee { lanes.first().track, false } };
    } else if (name == QLatin1String("drop") && !lanes.isEmpty()) {
        state.dropTargetLane = lanes.first();
    } else if (name == QLatin1String("media")) {
        // The package's frames and waveforms, once the caches have loaded what the lanes ask.
        QElapsedTimer waited;
        waited.start();
        int quietTurns = 0;
        while (quietTurns < 5 && waited.elapsed() < 20000) {
            settleEvents(50);
            const bool idle = model.filmstrips().activeLoads() + model.filmstrips().pendingCount() == 0
                && model.waveforms().activeLoads() + model.waveforms().pendingCount() == 0;
            quietTurns = idle ? quietTurns + 1 : 0;
        }
    } else if (first && name == QLatin1String("moving to another lane")) {
        const double middle = first->start.seconds + first->duration.seconds / 2;
        if (const std::optional<QPointF> from = timelineShotPoint(panel, first->lane(), middle, 22))
            timelineShotDrag(
                panel, *from, { *from + QPointF(10, 0), *from + QPointF(60, 30), *from + QPointF(90, 50) });
    } else if (first && name == QLatin1String("trimming")) {
        const double end = first->start.seconds + first->duration.seconds;
        if (const std::optional<QPointF> from = timelineShotPoint(panel, first->lane(), end, 22)) {
            const QPointF handle = *from - QPointF(3, 0);
            timelineShotDrag(panel, handle, { handle - QPointF(10, 0), handle - QPointF(80, 0) });
        }
    } else if (first && name == QLatin1String("keyframe drag") && !first->keyframes.isEmpty()) {
        QSet<QUuid> keys;
        for (const LayerKeyframe& key : first->keyframes)
            keys.insert(key.id);
        select([first, &keys](EditorSelection& s) {
            s.selectClips({ first->id });
            s.selectKeyframes(keys);
        });
        settleTimelineShot();
        const double at = first->start.seconds + first->keyframes.first().time;
        if (const std::optional<QPointF> from = timelineShotPoint(panel, first->lane(), at, 22))
            timelineShotDrag(panel, *from, { *from + QPointF(10, 0), *from + QPointF(60, 0) });
    } else if (name == QLatin1String("cut handles")) {
        if (const std::optional<double> cut = timelineShotCut(project, 0))
            if (const std::optional<QPointF> at
                = timelineShotPoint(panel, TimelineLane { TrackKind::screen, 0 }, *cut, 26)) {
                QWidget* viewport = panel.laneArea()->viewport();
                QMouseEvent hover(QEvent::MouseMove, *at, viewport->mapToGlobal(*at), Qt::NoButton, Qt::NoButton, {});
                QApplication::sendEvent(viewport, &hover);
            }
    } else if (name == QLatin1String("transition drag")) {
        if (const std::optional<double> cut = timelineShotCut(project, 0))
            if (const std::optional<QPointF> from
                = timelineShotPoint(panel, TimelineLane { TrackKind::screen, 0 }, *cut, 26))
                timelineShotDrag(panel, *from, { *from + QPointF(10, 0), *from + QPointF(40, 0) });
    } else if (first && name == QLatin1String("marquee over three lanes") && lanes.size() >= 3) {
        // Alt-drag from a block, so no empty space is needed.
        const double middle = first->start.seconds + first->duration.seconds / 2;
        const qsizetype k = lanes.indexOf(first->lane());
        const double down = k + 2 < lanes.size() ? 96 : -96;
        if (const std::optional<QPointF> from = timelineShotPoint(panel, first->lane(), middle, 22))
            timelineShotDrag(panel, *from, { *from + QPointF(10, 0), *from + QPointF(240, down) }, Qt::AltModifier);
    }
    if (name.startsWith(QLatin1String("sidebar "))) {
        model.settings().setShowTimelineAnimationPanel(true);
        if (first && name != QLatin1String("sidebar without clip")) {
            select([first](EditorSelection& s) { s.selectClips({ first->id }, first->id); });
            session.setPlayhead(first->start.seconds + first->duration.seconds * 0.3);
        }
    }
    if (isTimelineShotZoomState(name) && project && project->timeline.zooms.size() >= 3) {
        const QList<ZoomBlock>& zooms = project->timeline.zooms;
        select([&zooms](EditorSelection& s) { s.selectZooms({ zooms[2].id }, zooms[2].id); });
        settleTimelineShot();
        const ZoomBlock& chosen = zooms[2];
        const double middle = (chosen.range.start.seconds + chosen.range.end.seconds) / 2;
        if (name == QLatin1String("zoom lane")) {
            // The pointer over empty lane space between the first two blocks: the ghost.
            if (const auto at = timelineShotZoomPoint(panel, zooms[0].range.end.seconds + 0.1))
                timelineShotHover(panel, *at);
        } else if (name == QLatin1String("zoom move")) {
            if (const auto from = timelineShotZoomPoint(panel, middle))
                timelineShotDrag(panel, *from, { *from + QPointF(10, 0), *from + QPointF(70, 0) });
        } else if (name == QLatin1String("zoom edge drag")) {
            if (const auto from = timelineShotZoomPoint(panel, chosen.range.end.seconds)) {
                const QPointF handle = *from - QPointF(3, 0);
                timelineShotDrag(panel, handle, { handle + QPointF(10, 0), handle + QPointF(50, 0) });
            }
        }
    } else if (name == QLatin1String("recording ghost")) {
        TimelinePanelInputs inputs = model.inputs();
        const QDateTime now = QDateTime::currentDateTimeUtc();
        model.setWallClock([now] { return now; });
        inputs.isRecordingVoiceover = true;
        inputs.voiceoverStartedAt = now.addMSecs(-2500);
        inputs.voiceoverTimelineStart = first ? first->start.seconds + first->duration.seconds / 3 : 1;
        panel.setInputs(inputs);
    }
    model.requestRepaint();
}

std::unique_ptr<QMenu> timelineShotStateMenu(const QString& name, TimelineViewPanel& panel)
{
    TimelinePanelModel& model = panel.model();
    const VelotrineProject* project = model.project();
    if (name == QLatin1String("zoom menu") && project && !project->timeline.zooms.isEmpty())
        return ZoomContextMenu::build(model, project->timeline.zooms.first());
    if (name == QLatin1String("zoom lane menu"))
        return ZoomContextMenu::buildEmptyLane(model);
    return nullptr;
}

} // namespace velotrine::tool
