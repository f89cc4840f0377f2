#include "Features/Timeline/Panel/TimelinePanelChangeWatcher.h"

#include "Core/Models/VelotrineProject.h"
#include "Features/EditorSession/PlayheadClock.h"
#include "Features/Timeline/FilmstripCache.h"
#include "Features/Timeline/Panel/TimelinePanelMetrics.h"
#include "Features/Timeline/Panel/TimelinePanelModel.h"
#include "Features/Timeline/Panel/TimelinePanelUpkeep.h"
#include "Features/Timeline/Panel/TimelineSignatures.h"
#include "Features/Timeline/WaveformCache.h"

#include <QTimer>

#include <algorithm>

namespace velotrine {

TimelinePanelChangeWatcher::TimelinePanelChangeWatcher(
    TimelinePanelModel& model, TimelinePanelUpkeep& upkeep, QObject* parent)
    : QObject(parent)
    , m_model(model)
    , m_upkeep(upkeep)
{
    connect(&m_model, &TimelinePanelModel::inputsChanged, this, [this] { check(true); });
    // What it watches of the session: the playhead and the play area.
    EditorSession& session = m_model.session();
    for (auto signal : { &EditorSession::playheadChanged, &EditorSession::playAreaChanged })
        connect(&session, signal, this, [this] { check(false); });
    check(true);
}

TimelinePanelChangeWatcher::Watched TimelinePanelChangeWatcher::read() const
{
    Watched now;
    now.playhead = m_model.session().playhead();
    now.duration = m_model.duration();
    if (const VelotrineProject* project = m_model.project())
        now.projectID = project->id;
    now.timeOrigin = m_model.inputs().timeOrigin;
    now.mutationSignature = m_mutationSignature;
    now.waveformSignature = m_waveformSignature;
    now.hasPlayRange = m_model.hasPlayRange();
    return now;
}

void TimelinePanelChangeWatcher::appeared()
{
    m_model.state().zoomGesture.clearSkip();
    m_model.clearClipDragChrome();
    m_upkeep.prefetchWaveforms();
    m_upkeep.pruneTimelineCache();
}

void TimelinePanelChangeWatcher::releaseSkipNextTurn()
{
    m_model.state().zoomGesture.skipNextAnchor();
    QTimer::singleShot(0, this, [this] { m_model.state().zoomGesture.clearSkip(); });
}

void TimelinePanelChangeWatcher::projectChanged()
{
    TimelinePanelState& state = m_model.state();
    state.tracksPointer.pointer.reset();
    state.zoomGesture.clearSession();
    releaseSkipNextTurn();
    m_model.clearClipDragChrome();
    state.clipPreview.clear();
    state.zoomPreview.clear();
    m_model.waveforms().removeAll();
    m_model.filmstrips().removeAll();
    m_upkeep.prefetchWaveforms();
    m_upkeep.pruneTimelineCache();
}

void TimelinePanelChangeWatcher::check(bool inputChanged)
{
    if (m_running) {
        m_again = true;
        m_againInput = m_againInput || inputChanged;
        return;
    }
    m_running = true;
    if (inputChanged) {
        m_mutationSignature = TimelineSignatures::mutation(m_model.project());
        m_waveformSignature = TimelineSignatures::waveform(m_model.project());
    }
    if (!m_last) {
        m_last = read();
        m_running = false;
        return;
    }
    namespace M = TimelinePanelMetrics;
    const PlayheadClock& clock = m_model.playheadClock();
    auto idle = [&] { return !m_model.state().scrubOriginSeconds && !clock.isPlaying(); };
    // Each handler sees the values as they are when it runs; what it changes is compared on
    // the next pass.
    Watched& last = *m_last;
    Watched now = read();
    if (now.playhead != last.playhead) {
        last.playhead = now.playhead;
        if (idle())
            m_model.keepPlayheadInView(false);
    }
    now = read();
    if (now.duration != last.duration) {
        last.duration = now.duration;
        const double end = now.duration + now.timeOrigin;
        if (idle() && m_model.project() && now.playhead > end + 0.001)
            m_model.commitPlayheadJump(end, false);
    }
    now = read();
    if (now.projectID != last.projectID) {
        last.projectID = now.projectID;
        projectChanged();
    }
    now = read();
    if (now.timeOrigin != last.timeOrigin) {
        last.timeOrigin = now.timeOrigin;
        m_model.state().zoomGesture.skipNextAnchor();
        m_model.state().zoomGesture.clearSession();
        m_model.scrollTimeline(std::max(now.playhead, now.timeOrigin), M::kLabelWidth + 24);
    }
    if (m_mutationSignature != last.mutationSignature) {
        last.mutationSignature = m_mutationSignature;
        m_upkeep.schedulePruneStaleState();
    }
    if (m_waveformSignature != last.waveformSignature) {
        last.waveformSignature = m_waveformSignature;
        m_upkeep.prefetchWaveforms();
    }
    now = read();
    if (now.hasPlayRange != last.hasPlayRange) {
        last.hasPlayRange = now.hasPlayRange;
        const TimelinePanelState& state = m_model.state();
        if (now.hasPlayRange && !m_model.session().state().isSettingPlayArea && !state.playAreaDragKind)
            if (const std::optional<std::pair<double, double>> range = m_model.resolvedPlayRange())
                m_model.scrollTimeline(range->first, M::kLabelWidth + 24);
    }
    m_running = false;
    if (std::exchange(m_again, false))
        check(std::exchange(m_againInput, false));
}

} // namespace velotrine

#include "moc_TimelinePanelChangeWatcher.cpp"
