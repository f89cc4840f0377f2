#include "Features/Timeline/Panel/TimelinePanelModel.h"

#include "Core/Models/VelotrineProject.h"
#include "Core/Utilities/HostClock.h"
#include "Features/Editor/Playback/PlayheadClock.h"
#include "Features/Timeline/FilmstripCache.h"
#include "Features/Timeline/Panel/TimelinePanelMetrics.h"
#include "Features/Timeline/WaveformCache.h"

#include <utility>

namespace velotrine {

TimelinePanelModel::TimelinePanelModel(TimelineBindings& bindings, PlayheadClock& playheadClock, QObject* parent)
    : QObject(parent)
    , m_bindings(bindings)
    , m_playheadClock(playheadClock)
    , m_waveforms(new WaveformCache(this))
    , m_filmstrips(new FilmstripCache(this))
    , m_wallClock(&QDateTime::currentDateTimeUtc)
    , m_lastPixelsPerSecond(bindings.pixelsPerSecond())
{
    m_state.waveforms = m_waveforms;
    m_state.filmstrips = m_filmstrips;
    connect(&m_bindings, &TimelineBindings::changed, this, &TimelinePanelModel::onBindingChanged);
}

TimelinePanelModel::TimelinePanelModel(TimelineBindings& bindings, QObject* parent)
    : TimelinePanelModel(bindings, PlayheadClock::shared(), parent)
{
}

TimelinePanelModel::~TimelinePanelModel() = default;

void TimelinePanelModel::setInputs(TimelinePanelInputs inputs)
{
    m_inputs = std::move(inputs);
    emit inputsChanged();
}

void TimelinePanelModel::setCallbacks(TimelinePanelCallbacks callbacks) { m_callbacks = std::move(callbacks); }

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
    in.snapEnabled = m_bindings.snapEnabled();
    in.pixelsPerSecond = m_bindings.pixelsPerSecond();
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

TimelineTimeScale TimelinePanelModel::timeScale() const
{
    TimelineTimeScale scale;
    scale.timeOrigin = m_inputs.timeOrigin;
    scale.duration = duration();
    scale.pixelsPerSecond = m_bindings.pixelsPerSecond();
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
    m_bindings.setPixelsPerSecond(*next);
}

TimelineTimeScale::Anchor TimelinePanelModel::resolveZoomAnchor(
    std::optional<QPointF> pointer, double pixelsPerSecond) const
{
    return timeScale().resolveZoomAnchor(pointer, pixelsPerSecond, m_bindings.playhead().seconds, liveScrollX());
}

void TimelinePanelModel::fitTimelineToView()
{
    const double fitted = timeScale().fitPixelsPerSecond();
    m_state.zoomGesture.skipNextAnchor();
    // An unchanged level runs no handler, so the skip stays for the next change.
    m_bindings.setPixelsPerSecond(fitted);
    scrollTimeline(m_inputs.timeOrigin, TimelinePanelMetrics::kLabelWidth + 24);
}

void TimelinePanelModel::scrollTimeline(double seconds, double viewX)
{
    post(m_state.zoomGesture.scrollShowing(
        timeScale(), seconds, viewX, m_playheadClock.isScrubbing(), HostClock::now()));
}

void TimelinePanelModel::keepPlayheadInView(bool forceLeft)
{
    const double playhead = m_bindings.playhead().seconds;
    if (const std::optional<double> viewX = timeScale().playheadFollowViewX(playhead, forceLeft))
        scrollTimeline(playhead, *viewX);
}

bool TimelinePanelModel::blocksTimelineScroll() const
{
    return m_inputs.blocksExternalScroll || m_state.draggingVisualLane || m_state.clipMoveBuffer.isActive
        || m_state.zoomDragBuffer.isMoveActive || m_state.clipMoveBuffer.edgeID || m_state.zoomDragBuffer.edgeID;
}

void TimelinePanelModel::setTimelinePaneWidth(double width) { m_state.timelinePaneWidth = width; }

void TimelinePanelModel::setTimelineScrollOrigin(QPointF origin) { m_state.timelineScrollOrigin = origin; }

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

void TimelinePanelModel::onBindingChanged(TimelineBinding binding)
{
    if (binding != TimelineBinding::pixelsPerSecond)
        return;
    const double from = std::exchange(m_lastPixelsPerSecond, m_bindings.pixelsPerSecond());
    keepZoomAnchor(from, m_lastPixelsPerSecond);
}

void TimelinePanelModel::keepZoomAnchor(double from, double to)
{
    post(m_state.zoomGesture.keepZoomAnchor(timeScale(), from, to, m_state.tracksPointer.pointer,
        m_bindings.playhead().seconds, liveScrollX(), HostClock::now()));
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
