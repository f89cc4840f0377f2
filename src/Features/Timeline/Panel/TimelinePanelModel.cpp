#include "Features/Timeline/Panel/TimelinePanelModel.h"

#include "Core/EditorSettingsStore.h"
#include "Core/Models/VelotrineProject.h"
#include "Core/Utilities/HostClock.h"
#include "Features/EditorSession/EditorWindowActions.h"
#include "Features/EditorSession/PlaybackEngine.h"
#include "Features/EditorSession/PlayheadClock.h"
#include "Features/Timeline/FilmstripCache.h"
#include "Features/Timeline/Panel/TimelineClipPreviewSource.h"
#include "Features/Timeline/Panel/TimelineEarliestMember.h"
#include "Features/Timeline/Panel/TimelineEdgeScroll.h"
#include "Features/Timeline/Panel/TimelinePanelMetrics.h"
#include "Features/Timeline/Panel/TimelineStackOffsets.h"
#include "Features/Timeline/WaveformCache.h"

#include <QGuiApplication>
#include <QPointer>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <utility>

namespace velotrine {

TimelinePanelModel::TimelinePanelModel(EditorSession& session, QObject* parent)
    : QObject(parent)
    , m_session(session)
    , m_playheadClock(session.clock())
    , m_engine(session.engine())
    , m_waveforms(new WaveformCache(this))
    , m_filmstrips(new FilmstripCache(this))
    , m_events(new TimelinePanelEvents(this))
    , m_wallClock(&QDateTime::currentDateTimeUtc)
    , m_lastPixelsPerSecond(session.state().timelineZoom)
    , m_modifierSource(&QGuiApplication::queryKeyboardModifiers)
    , m_previewSource(std::make_shared<TimelineClipPreviewSource>())
{
    m_windowActions = session.actions().hasExecutor()
        ? &session.actions()
        : new EditorWindowActions(
            [events = m_events](EditorActionID id, EditorActionTrigger&) { emit events->actionTriggered(id); }, this);
    m_state.waveforms = m_waveforms;
    m_state.filmstrips = m_filmstrips;
    connect(&m_session, &EditorSession::timelineZoomChanged, this, &TimelinePanelModel::timelineZoomChanged);
    for (auto signal : { &EditorSettingsStore::rippleEditsEnabledChanged, &EditorSettingsStore::snapEnabledChanged,
             &EditorSettingsStore::mainLinkageEnabledChanged, &EditorSettingsStore::mainLinkageTracksChanged,
             &EditorSettingsStore::showTimelineAnimationPanelChanged, &EditorSettingsStore::showKeyframeGhostChanged,
             &EditorSettingsStore::keyframeGhostCountChanged })
        connect(&settings(), signal, this, &TimelinePanelModel::preferencesChanged);
}

TimelinePanelModel::~TimelinePanelModel() = default;

void TimelinePanelModel::setInputs(TimelinePanelInputs inputs)
{
    m_inputs = std::move(inputs);
    emit inputsChanged();
    emit layoutChanged();
}

std::optional<double> TimelinePanelModel::voiceoverElapsed() const
{
    if (!m_inputs.isRecordingVoiceover || !m_inputs.voiceoverStartedAt || !m_inputs.voiceoverStartedAt->isValid())
        return std::nullopt;
    return double(m_inputs.voiceoverStartedAt->msecsTo(m_wallClock())) / 1000.0;
}

void TimelinePanelModel::setWallClock(std::function<QDateTime()> now) { m_wallClock = std::move(now); }

TimelineLaneQueries::Inputs TimelinePanelModel::queryInputs() const
{
    TimelineLaneQueries::Inputs in;
    in.project = m_inputs.project.get();
    in.projectRevision = m_inputs.projectRevision;
    in.hideUtilityLanes = m_inputs.hideUtilityLanes;
    in.isRecordingVoiceover = m_inputs.isRecordingVoiceover;
    in.voiceoverElapsed = voiceoverElapsed();
    in.voiceoverTimelineStart = m_inputs.voiceoverTimelineStart;
    in.timeOrigin = m_inputs.timeOrigin;
    in.scopedDuration = m_inputs.scopedDuration;
    in.snapEnabled = m_session.settings().snapEnabled();
    in.pixelsPerSecond = m_session.state().timelineZoom;
    in.clipLanePreview = &m_state.clipLanePreview;
    return in;
}

QList<TimelineLane> TimelinePanelModel::lanes() { return m_queries.lanes(queryInputs()); }

QList<TimelineLane> TimelinePanelModel::reorderableLanes() { return m_queries.reorderableLanes(queryInputs()); }

double TimelinePanelModel::duration() const { return m_queries.duration(queryInputs()); }

double TimelinePanelModel::resolvedPlayhead(double seconds)
{
    return m_queries.resolvedPlayhead(queryInputs(), seconds);
}

double TimelinePanelModel::resolvedInsertTime(double seconds, std::optional<TrackKind> track)
{
    return m_queries.resolvedInsertTime(queryInputs(), seconds, track);
}

std::optional<double> TimelinePanelModel::zoomClampEnd() const { return m_queries.zoomClampEnd(queryInputs()); }

const TimelineClipIndex& TimelinePanelModel::timelineClipIndex()
{
    static const QList<TimelineClip> kNoClips;
    return m_state.clipIndexCache.resolve(project() ? project()->timeline.clips : kNoClips);
}

QList<std::pair<double, double>> TimelinePanelModel::playableRanges()
{
    QList<std::pair<double, double>> out;
    const QList<PlayheadPlacement::Range>& ranges = m_queries.playableRanges(queryInputs());
    out.reserve(ranges.size());
    for (const PlayheadPlacement::Range& range : ranges)
        out.append({ range.start, range.end });
    return out;
}

namespace {

double emptyLaneRowHeight(const TimelineLane& lane)
{
    return lane.track == TrackKind::captions ? TimelinePanelMetrics::kGraphicRowHeight
                                             : TimelinePanelMetrics::kRowHeight;
}

} // namespace

double TimelinePanelModel::laneHeight(const TimelineLane& lane)
{
    namespace M = TimelinePanelMetrics;
    if (lane.track == TrackKind::keyDisplay || lane.track == TrackKind::zoomPan)
        return M::kRowHeight;
    const bool live = m_state.clipMoveBuffer.isActive || !m_state.clipLanePreview.isEmpty();
    if (live && m_clipsOnLane) {
        const QList<const TimelineClip*> clips = m_clipsOnLane(lane);
        if (clips.isEmpty())
            return emptyLaneRowHeight(lane);
        for (const TimelineClip* clip : clips)
            if (!isCompactGraphicKind(clip->kind))
                return M::kRowHeight;
        return M::kGraphicRowHeight;
    }
    if (const std::optional<bool> graphic = timelineClipIndex().laneIsCompactGraphic(lane.track, lane.layerIndex))
        return *graphic ? M::kGraphicRowHeight : M::kRowHeight;
    return emptyLaneRowHeight(lane);
}

void TimelinePanelModel::setClipsOnLane(ClipsOnLane clipsOnLane) { m_clipsOnLane = std::move(clipsOnLane); }

void TimelinePanelModel::notifyLanePreviewsChanged() { emit layoutChanged(); }

void TimelinePanelModel::requestRepaint(std::optional<TimelineLane> lane) { emit repaintRequested(lane); }

Qt::KeyboardModifiers TimelinePanelModel::keyboardModifiers() const
{
    return m_modifierSource ? m_modifierSource() : Qt::KeyboardModifiers();
}

void TimelinePanelModel::setModifierSource(std::function<Qt::KeyboardModifiers()> source)
{
    m_modifierSource = std::move(source);
}

void TimelinePanelModel::clearClipDragChrome()
{
    m_state.clipLanePreview.clear();
    m_state.moveTargetLane.reset();
    m_state.dropTargetLane.reset();
    m_state.clipMoveBuffer.reset();
    m_state.zoomDragBuffer.reset();
}

void TimelinePanelModel::commitPlayheadJump(double seconds, bool beginScrub)
{
    if (beginScrub)
        emit m_events->scrubBegan();
    const double t = resolvedPlayhead(seconds);
    m_playheadClock.setScrubPaneX(std::nullopt);
    m_playheadClock.setScrubbing(false);
    // A playing clock goes on from t; a stopped one rests there.
    m_playheadClock.park(t);
    m_state.scrubOriginSeconds.reset();
    if (m_engine.freezePlayhead)
        m_engine.freezePlayhead();
    m_session.setPlayhead(t);
}

void TimelinePanelModel::commitExactPlayheadJump(double seconds)
{
    const double origin = m_inputs.timeOrigin;
    const double t = std::isfinite(seconds) ? std::clamp(seconds, origin, origin + duration()) : origin;
    m_playheadClock.setScrubPaneX(std::nullopt);
    m_playheadClock.setScrubbing(false);
    m_playheadClock.park(t);
    m_state.scrubOriginSeconds.reset();
    if (m_engine.freezePlayhead)
        m_engine.freezePlayhead();
    m_session.setPlayhead(t);
}

void TimelinePanelModel::performDeferredTimelineAction(std::function<void()> action)
{
    if (action)
        QTimer::singleShot(0, this, std::move(action));
}

QList<double> TimelinePanelModel::magnetSnapTargets(const QSet<QUuid>& excluding)
{
    return m_magnetTargets.targets(project() ? &project()->timeline : nullptr, m_inputs.projectRevision,
        m_inputs.timeOrigin, m_session.playhead(), excluding);
}

TimelineEdgeSnapping::Result TimelinePanelModel::snapEdgeTime(
    double seconds, const QSet<QUuid>& excluding, std::optional<double> sticky)
{
    const TimelineEdgeSnapping::Scene scene { m_session.playhead(), m_session.state().timelineZoom,
        m_inputs.timeOrigin };
    // Edges further than the magnet radius can never be chosen, so only nearer ones are checked
    // against the exclusions.
    const double reach = 12 / std::max(scene.pixelsPerSecond, 1.0);
    const TimelineDocument* timeline = project() ? &project()->timeline : nullptr;
    return TimelineEdgeSnapping::snapEdgeTimeWith(
        seconds, scene,
        [&](const auto& visit) {
            m_magnetTargets.forEachTarget(
                timeline, m_inputs.projectRevision, m_inputs.timeOrigin, scene.playhead, excluding,
                [seconds, reach](double x) { return std::abs(x - seconds) < reach; }, visit);
        },
        sticky);
}

QHash<QUuid, double> TimelinePanelModel::markerStackOffsets(
    const QList<TimelineMarker>& markers, double pixelsPerSecond)
{
    QList<std::pair<QUuid, double>> byTime;
    byTime.reserve(markers.size());
    for (const TimelineMarker& marker : markers)
        byTime.append({ marker.id, marker.time.seconds });
    return TimelineStackOffsets::stackOffsets(byTime, pixelsPerSecond);
}

QHash<QUuid, double> TimelinePanelModel::keyChipStackOffsets(
    const QList<InteractionTrack::MappedKeyChip>& chips, double pixelsPerSecond)
{
    QList<std::pair<QUuid, double>> byTime;
    byTime.reserve(chips.size());
    for (const InteractionTrack::MappedKeyChip& chip : chips)
        byTime.append({ chip.id, chip.timelineTime });
    return TimelineStackOffsets::stackOffsets(byTime, pixelsPerSecond);
}

bool TimelinePanelModel::hasPlayRange() const { return resolvedPlayRange().has_value(); }

std::optional<std::pair<double, double>> TimelinePanelModel::resolvedPlayRange() const
{
    const std::optional<double> start = m_session.state().playRangeStart;
    const std::optional<double> end = m_session.state().playRangeEnd;
    if (!start || !end || !(std::abs(*end - *start) > 0.08))
        return std::nullopt;
    return std::pair { std::min(*start, *end), std::max(*start, *end) };
}

std::optional<TimelineClip> TimelinePanelModel::animationClip() const
{
    static const QList<TimelineClip> kNone;
    const QList<TimelineClip>& source = m_inputs.sourceClipList();
    const QList<TimelineClip>& clips = !source.isEmpty() ? source : project() ? project()->timeline.clips : kNone;
    std::optional<QUuid> id = m_session.selection().focusedClipID();
    if (id) {
        for (const TimelineClip& clip : clips)
            if (clip.id == *id)
                return clip;
    }
    id = TimelineEarliestMember::clip(m_session.selection().clipIDs(), clips);
    if (id) {
        for (const TimelineClip& clip : clips)
            if (clip.id == *id)
                return clip;
    }
    return std::nullopt;
}

void TimelinePanelModel::clearSelection()
{
    if (HostClock::now() < m_state.ignoreSelectionClearUntil)
        return;
    m_session.changeSelection([](EditorSelection& selection) { selection.clear(); });
    clearClipDragChrome();
    m_state.clipPreview.clear();
    m_state.zoomPreview.clear();
    m_state.dragSession.reset();
    m_state.marquee.reset();
    requestRepaint();
}

bool TimelinePanelModel::handleDrop(
    const QList<QUuid>& ids, const QStringList& files, std::optional<TimelineLane> lane, double seconds)
{
    const VelotrineProject* current = project();
    if (lane && current && current->timeline.lockedLanes.contains(lane->id()))
        return false;
    const std::optional<QUuid> projectID = current ? std::optional<QUuid>(current->id) : std::nullopt;
    const std::uint64_t generation = m_inputs.openProjectGeneration;
    // The editor's import may raise a dialog: it runs after the drop has ended, and only into
    // the project the drop was made on, still open as it was (not closed and opened again).
    QTimer::singleShot(0, this, [this, ids, files, lane, seconds, projectID, generation] {
        const VelotrineProject* now = project();
        const std::optional<QUuid> nowID = now ? std::optional<QUuid>(now->id) : std::nullopt;
        if (nowID != projectID || m_inputs.openProjectGeneration != generation)
            return;
        const std::optional<TrackKind> track = lane ? std::optional<TrackKind>(lane->track) : std::nullopt;
        const std::int64_t layer = lane ? lane->layerIndex : 0;
        const double start = resolvedInsertTime(seconds, track);
        if (!ids.isEmpty())
            emit m_events->mediaDropped(ids, track, layer, start);
        else if (!files.isEmpty())
            emit m_events->filesDropped(files, track, layer, start);
    });
    return true;
}

void TimelinePanelModel::setPreviewSource(std::shared_ptr<TimelineClipPreviewSource> source)
{
    m_previewSource = source ? std::move(source) : std::make_shared<TimelineClipPreviewSource>();
}

TimelineTimeScale TimelinePanelModel::timeScale() const
{
    TimelineTimeScale scale;
    scale.timeOrigin = m_inputs.timeOrigin;
    scale.duration = duration();
    scale.pixelsPerSecond = m_session.state().timelineZoom;
    scale.paneWidth = m_state.timelinePaneWidth;
    scale.scrollX = m_state.timelineScrollOrigin.x();
    return scale;
}

double TimelinePanelModel::paneX(double seconds) const { return timeScale().paneX(seconds); }

double TimelinePanelModel::globalSeconds(double laneX) const { return timeScale().globalSeconds(laneX); }

std::optional<TimelineTimeScale::Window> TimelinePanelModel::visibleTimelineWindow() const
{
    return timeScale().visibleWindow(liveScrollX());
}

void TimelinePanelModel::scaleTimelineZoom(double factor, std::optional<QPointF> pointer)
{
    if (pointer)
        m_state.tracksPointer.pointer = pointer;
    const std::optional<double> next = timeScale().scaledPixelsPerSecond(factor);
    if (!next)
        return;
    // The change handler anchors the zoom; it runs inside this call.
    m_session.setTimelineZoom(*next);
}

TimelineTimeScale::Anchor TimelinePanelModel::resolveZoomAnchor(
    std::optional<QPointF> pointer, double pixelsPerSecond) const
{
    return timeScale().resolveZoomAnchor(pointer, pixelsPerSecond, m_session.playhead(), liveScrollX());
}

void TimelinePanelModel::fitTimelineToView()
{
    const double fitted = timeScale().fitPixelsPerSecond();
    m_state.zoomGesture.skipNextAnchor();
    // An unchanged level runs no handler, so the skip stays for the next change.
    m_session.setTimelineZoom(fitted);
    scrollTimeline(m_inputs.timeOrigin, TimelinePanelMetrics::kLabelWidth + 24);
}

void TimelinePanelModel::scrollTimeline(double seconds, double viewX)
{
    post(m_state.zoomGesture.scrollShowing(
        timeScale(), seconds, viewX, m_playheadClock.isScrubbing(), HostClock::now()));
}

void TimelinePanelModel::keepPlayheadInView(bool forceLeft)
{
    const double playhead = m_session.playhead();
    if (const std::optional<double> viewX = timeScale().playheadFollowViewX(playhead, forceLeft))
        scrollTimeline(playhead, *viewX);
}

void TimelinePanelModel::autoScrollDuringItemDrag(double laneX, double contentTime)
{
    TimelineEdgeScroll::duringItemDrag(*this, laneX, contentTime);
}

bool TimelinePanelModel::blocksTimelineScroll() const
{
    return m_inputs.blocksExternalScroll || m_state.draggingVisualLane || m_state.clipMoveBuffer.isActive
        || m_state.zoomDragBuffer.isMoveActive || m_state.clipMoveBuffer.edgeID || m_state.zoomDragBuffer.edgeID;
}

void TimelinePanelModel::setTimelinePaneWidth(double width)
{
    if (width == m_state.timelinePaneWidth)
        return;
    m_state.timelinePaneWidth = width;
    emit viewportChanged();
}

void TimelinePanelModel::setTimelineScrollOrigin(QPointF origin)
{
    if (origin == m_state.timelineScrollOrigin)
        return;
    m_state.timelineScrollOrigin = origin;
    emit viewportChanged();
}

void TimelinePanelModel::setTracksPointer(std::optional<QPointF> paneXY) { m_state.tracksPointer.pointer = paneXY; }

void TimelinePanelModel::setLiveScrollX(std::function<double()> liveScrollX)
{
    m_state.tracksPointer.liveScrollX = std::move(liveScrollX);
}

std::optional<double> TimelinePanelModel::liveScrollX() const
{
    if (m_state.tracksPointer.liveScrollX)
        return m_state.tracksPointer.liveScrollX();
    return std::nullopt;
}

void TimelinePanelModel::timelineZoomChanged()
{
    const double from = std::exchange(m_lastPixelsPerSecond, m_session.state().timelineZoom);
    keepZoomAnchor(from, m_lastPixelsPerSecond);
}

void TimelinePanelModel::keepZoomAnchor(double from, double to)
{
    post(m_state.zoomGesture.keepZoomAnchor(
        timeScale(), from, to, m_state.tracksPointer.pointer, m_session.playhead(), liveScrollX(), HostClock::now()));
}

void TimelinePanelModel::post(std::optional<TimelineZoomScrollRequest> request)
{
    if (!request)
        return;
    m_state.zoomScrollRequest = request;
    emit zoomScrollRequested(*request);
}

} // namespace velotrine

#include "moc_TimelinePanelModel.cpp"
