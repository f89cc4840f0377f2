#include "Features/Timeline/Panel/TimelinePanelUpkeep.h"

#include "Core/Media/ProjectTimelineCacheStore.h"
#include "Core/Models/TrackKind.h"
#include "Core/Models/VelotrineProject.h"
#include "Features/Timeline/Panel/TimelineClipMedia.h"
#include "Features/Timeline/Panel/TimelineClipPreviewSource.h"
#include "Features/Timeline/Panel/TimelineEarliestMember.h"
#include "Features/Timeline/Panel/TimelinePanelMetrics.h"
#include "Features/Timeline/Panel/TimelinePanelModel.h"

#include <QCoreApplication>
#include <QPointer>
#include <QThreadPool>
#include <QTimer>

#include <algorithm>

namespace velotrine {

namespace {

template <typename Map, typename Live> void keepLiveKeys(Map& map, const Live& live)
{
    for (auto it = map.begin(); it != map.end();)
        it = live.contains(it.key()) ? std::next(it) : map.erase(it);
}

QList<QUuid> liveInOrder(const QList<QUuid>& ids, const QSet<QUuid>& live)
{
    QList<QUuid> out;
    for (const QUuid& id : ids)
        if (live.contains(id))
            out.append(id);
    return out;
}

} // namespace

TimelinePanelUpkeep::TimelinePanelUpkeep(TimelinePanelModel& model, QObject* parent)
    : QObject(parent)
    , m_model(model)
    , m_pruneRun(&ProjectTimelineCacheStore::prune)
{
}

void TimelinePanelUpkeep::setPruneRun(PruneRun run)
{
    m_pruneRun = run ? std::move(run) : PruneRun(&ProjectTimelineCacheStore::prune);
}

void TimelinePanelUpkeep::schedulePruneStaleState()
{
    if (std::exchange(m_pruneScheduled, true))
        return;
    QTimer::singleShot(0, this, [this] {
        m_pruneScheduled = false;
        pruneStaleState();
    });
}

void TimelinePanelUpkeep::pruneStaleState()
{
    const VelotrineProject* project = m_model.project();
    TimelinePanelState& state = m_model.state();

    QSet<QUuid> liveClips;
    QSet<QUuid> liveZooms;
    QSet<QUuid> liveKeyframes;
    if (project) {
        liveClips.reserve(project->timeline.clips.size());
        for (const TimelineClip& clip : project->timeline.clips) {
            liveClips.insert(clip.id);
            for (const LayerKeyframe& key : clip.keyframes)
                liveKeyframes.insert(key.id);
        }
        for (const ZoomBlock& zoom : project->timeline.zooms)
            liveZooms.insert(zoom.id);
    }

    keepLiveKeys(state.clipPreview, liveClips);
    keepLiveKeys(state.clipLanePreview, liveClips);
    keepLiveKeys(state.zoomPreview, liveZooms);
    state.keyframeTimePreview.clear();
    state.keyframeDragBuffer.reset();

    if (!state.dragSession) {
        m_model.clearClipDragChrome();
    } else {
        ClipMoveBuffer& move = state.clipMoveBuffer;
        move.ids = liveInOrder(move.ids, liveClips);
        keepLiveKeys(move.origins, liveClips);
        keepLiveKeys(move.homeLanes, liveClips);
        keepLiveKeys(move.targetLanes, liveClips);
        if (move.anchorID && !liveClips.contains(*move.anchorID))
            move.anchorID = move.ids.isEmpty() ? std::nullopt : std::optional<QUuid>(move.ids.first());
        if (move.edgeID && !liveClips.contains(*move.edgeID)) {
            move.edgeID.reset();
            move.edgeOrigin.reset();
            move.edgeOrigins.clear();
        }
        ZoomDragBuffer& zoom = state.zoomDragBuffer;
        zoom.ids = liveInOrder(zoom.ids, liveZooms);
        keepLiveKeys(zoom.origins, liveZooms);
        if (zoom.edgeID && !liveZooms.contains(*zoom.edgeID)) {
            zoom.edgeID.reset();
            zoom.edgeOrigin.reset();
        }
    }

    static const QList<TimelineClip> kNoClips;
    static const QList<ZoomBlock> kNoZooms;
    const QList<TimelineClip>& clips = project ? project->timeline.clips : kNoClips;
    const QList<ZoomBlock>& zooms = project ? project->timeline.zooms : kNoZooms;

    QList<InteractionTrack::MappedKeyChip> chips;
    if (project) {
        QList<TimelineClip> mainPicture;
        for (const TimelineClip& clip : clips)
            if (clip.track == TrackKind::screen && clip.layerIndex == 0 && clip.kind != ClipKind::group)
                mainPicture.append(clip);
        chips = project->interactions.mappedKeyChips(mainPicture);
    }
    QSet<QUuid> liveKeys;
    for (const InteractionTrack::MappedKeyChip& chip : chips)
        liveKeys.insert(chip.id);

    m_model.session().changeSelection([&](EditorSelection& s) {
        const QSet<QUuid> clipsLeft = s.clipIDs() & liveClips;
        const QSet<QUuid> zoomsLeft = s.zoomIDs() & liveZooms;
        s.selectClips(clipsLeft);
        s.selectZooms(zoomsLeft);
        s.selectKeyframes(s.keyframeIDs() & liveKeyframes);
        if (s.focusedClipID() && !liveClips.contains(*s.focusedClipID()))
            s.focusClip(TimelineEarliestMember::clip(clipsLeft, clips));
        if (s.focusedZoomID() && !liveZooms.contains(*s.focusedZoomID()))
            s.focusZoom(TimelineEarliestMember::zoom(zoomsLeft, zooms));
        const QSet<QUuid> keysLeft = s.keyEventIDs() & liveKeys;
        s.selectKeyEvents(keysLeft);
        if (s.focusedKeyEventID() && !liveKeys.contains(*s.focusedKeyEventID()))
            s.focusKeyEvent(TimelineEarliestMember::keyChip(keysLeft, chips));
        if (s.keyDisplaySelected() && liveKeys.isEmpty())
            s.selectKeyDisplay(false);
    });
    m_model.requestRepaint();
}

std::optional<TimelinePanelUpkeep::PrefetchWindow> TimelinePanelUpkeep::prefetchWindow() const
{
    if (!m_model.project())
        return std::nullopt;
    namespace M = TimelinePanelMetrics;
    const TimelinePanelState& state = m_model.state();
    const double inset = M::kLabelWidth + M::kTrackGutter;
    const double width = std::max(state.timelinePaneWidth, inset + 1);
    const double pps = m_model.session().state().timelineZoom;
    const double scroll = state.timelineScrollOrigin.x();
    const double origin = m_model.inputs().timeOrigin;
    const double end = origin + m_model.duration();
    const double left = std::clamp(origin + TimelineTimeScale::secondsForPoints(-scroll, pps), origin, end);
    const double right
        = std::clamp(origin + TimelineTimeScale::secondsForPoints(width - inset - scroll, pps), origin, end);
    const double margin = std::max(right - left, 2.0);
    return PrefetchWindow { left - margin, right + margin };
}

void TimelinePanelUpkeep::prefetchWaveforms()
{
    const std::optional<PrefetchWindow> window = prefetchWindow();
    const VelotrineProject* project = m_model.project();
    if (!window || !project)
        return;
    TimelineClipPreviewSource& source = m_model.previewSource();
    source.beginRequests();
    const TimelinePanelInputs& inputs = m_model.inputs();
    QList<const TimelineClip*> near;
    for (const TimelineClip& clip : project->timeline.clips)
        if (clip.start.seconds <= window->end && clip.start.seconds + clip.duration.seconds >= window->start)
            near.append(&clip);
    for (const TimelineClip* clip : near) {
        if (!isAudioTrack(clip->track))
            continue;
        if (clip->track == TrackKind::interactionSounds) {
            source.requestInteractionWaveform(*clip);
        } else if (timelineClipMediaPath(inputs, *clip)) {
            const double sourceDuration = std::max(clip->duration.seconds * std::max(clip->speed, 0.05), 0.001);
            source.requestAudioWaveform(*clip, std::max(clip->sourceIn.seconds, 0.0), sourceDuration);
        }
    }
    for (const TimelineClip* clip : near)
        if (isMediaPictureKind(clip->kind) && timelineClipMediaPath(inputs, *clip))
            source.requestPictureEnds(*clip);
}

void TimelinePanelUpkeep::pruneTimelineCache()
{
    const std::optional<QString>& package = m_model.inputs().packageURL;
    if (!package || package->isEmpty())
        return;
    PruneState& prune = m_prunes[*package];
    // Two listings at once would each delete down to the limit.
    if (prune.running) {
        prune.again = true;
        return;
    }
    startPrune(*package);
}

void TimelinePanelUpkeep::startPrune(const QString& package)
{
    PruneState& prune = m_prunes[package];
    prune.running = true;
    prune.again = false;
    ++m_pruneRunsStarted;
    QPointer<TimelinePanelUpkeep> self(this);
    const PruneRun run = m_pruneRun;
    QThreadPool::globalInstance()->start([self, run, package] {
        run(package, kPruneLimitBytes);
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [self, package] {
                if (self)
                    self->finishPrune(package);
            },
            Qt::QueuedConnection);
    });
}

void TimelinePanelUpkeep::finishPrune(const QString& package)
{
    PruneState& prune = m_prunes[package];
    prune.running = false;
    if (prune.again)
        startPrune(package);
    else
        m_prunes.remove(package);
    emit pruneFinished(package);
}

} // namespace velotrine

#include "moc_TimelinePanelUpkeep.cpp"
