#include "tools/TimelineShotStates.h"

#include "Core/Models/VelotrineProject.h"
#include "Features/Timeline/FilmstripCache.h"
#include "Features/Timeline/Panel/TimelinePanelModel.h"
#include "Features/Timeline/Panel/TimelineViewPanel.h"
#include "Features/Timeline/WaveformCache.h"
#include "tools/WidgetPng.h"

#include <QElapsedTimer>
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

} // namespace

QStringList timelineShotStateNames()
{
    return { QStringLiteral("idle"), QStringLiteral("selected"), QStringLiteral("stub"), QStringLiteral("abutting"),
        QStringLiteral("ghost"), QStringLiteral("marquee"), QStringLiteral("drop"), QStringLiteral("media") };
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
    }
    model.requestRepaint();
}

} // namespace velotrine::tool
