#include "tools/TimelineShotStates.h"

#include "Core/Models/VelotrineProject.h"
#include "Features/Timeline/Blocks/TransitionCutHandles.h"
#include "Features/Timeline/FilmstripCache.h"
#include "Features/Timeline/Panel/TimelineLaneArea.h"
#include "Features/Timeline/Panel/TimelinePaintContext.h"
#include "Features/Timeline/Panel/TimelinePanelModel.h"
#include "Features/Timeline/Panel/TimelineViewPanel.h"
#include "Features/Timeline/WaveformCache.h"
#include "tools/WidgetPng.h"

#include <QApplication>
#include <QElapsedTimer>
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

} // namespace

QStringList timelineShotStateNames()
{
    return { QStringLiteral("idle"), QStringLiteral("selected"), QStringLiteral("stub"), QStringLiteral("abutting"),
        QStringLiteral("ghost"), QStringLiteral("marquee"), QStringLiteral("drop"), QStringLiteral("media"),
        QStringLiteral("moving to another lane"), QStringLiteral("trimming"),
        QStringLiteral("marquee over three lanes"), QStringLiteral("keyframe drag"), QStringLiteral("cut handles"),
        QStringLiteral("transition drag") };
}

bool isTimelineShotState(const QString& name) { return timelineShotStateNames().contains(name); }

void prepareTimelineShotProject(const QString& name, VelotrineProject& project, double pixelsPerSecond)
{
    QList<TimelineClip>& clips = project.timeline.clips;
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
    TimelineBindings& b = model.bindings();
    const QList<TimelineLane> lanes = model.lanes();
    if (name == QLatin1String("selected") && first) {
        b.setSelectedClipIDs({ first->id });
        b.setFocusedClipID(first->id);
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
        b.setSelectedClipIDs({ first->id });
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
        b.setSelectedClipIDs({ first->id });
        b.setSelectedKeyframeIDs(keys);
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
    model.requestRepaint();
}

} // namespace velotrine::tool
