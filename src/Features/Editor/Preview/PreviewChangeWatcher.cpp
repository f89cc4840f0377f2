#include "Features/Editor/Preview/PreviewChangeWatcher.h"

#include "Core/Models/CompoundLayer.h"
#include "Features/Editor/Preview/PreviewLoader.h"
#include "Features/Editor/Preview/PreviewPlayerInputs.h"
#include "Features/Editor/Preview/PreviewPlayerState.h"
#include "Features/Editor/Preview/PreviewSessionWatch.h"
#include "Features/Editor/Preview/PreviewSignatures.h"
#include "Features/Editor/Preview/PreviewTransport.h"
#include "Features/EditorSession/EditorSession.h"
#include "Features/EditorSession/PlayheadClock.h"

#include <algorithm>

namespace velotrine {

PreviewChangeWatcher::PreviewChangeWatcher(PreviewPlayerState& state, const EditorSession& session,
    PreviewSessionWatch& changes, const PreviewPlayerInputs& inputs, PreviewTransport& transport, PreviewLoader& loader,
    PlayheadClock& clock)
    : m_state(state)
    , m_session(session)
    , m_inputs(inputs)
    , m_transport(transport)
    , m_loader(loader)
    , m_clock(clock)
{
    connect(&changes, &PreviewSessionWatch::isPlayingChanged, this, &PreviewChangeWatcher::isPlayingChanged);
    connect(&changes, &PreviewSessionWatch::playheadChanged, this, &PreviewChangeWatcher::playheadChanged);
}

PreviewChangeWatcher::Watched PreviewChangeWatcher::current() const
{
    Watched watched;
    if (m_inputs.scopeCompoundClip)
        watched.scopeID = m_inputs.scopeCompoundClip->id;
    if (m_inputs.project) {
        if (const auto recording = m_inputs.project->screenCaptureMedia())
            watched.screenPath = recording->relativePath;
    }
    watched.topology = PreviewSignatures::compositionTopology(m_inputs);
    watched.mix = PreviewSignatures::audioMix(m_inputs);
    watched.useOriginal = m_inputs.useOriginalPreview;
    watched.proxyMaxEdge = m_inputs.proxyMaxEdge;
    watched.revision = m_inputs.previewRevision;
    watched.zoom = PreviewSignatures::zoomBlocks(m_inputs);
    watched.look = PreviewSignatures::mainScreenLook(m_inputs);
    return watched;
}

void PreviewChangeWatcher::reload()
{
    m_loader.cancelLoadDebounce();
    m_loader.performLoadPlayer();
}

void PreviewChangeWatcher::inputsChanged()
{
    const Watched next = current();
    const Watched previous = std::exchange(m_watched, next);
    if (!std::exchange(m_seen, true))
        return;
    if (next.scopeID != previous.scopeID) {
        m_state.stoppedAtPlaybackEnd = false;
        m_state.wallPlayAnchor = 0;
        m_state.loopGuardUntil = 0;
    }
    if (next.screenPath != previous.screenPath)
        reload();
    if (next.topology != previous.topology)
        m_loader.loadPlayer(false);
    if (next.mix != previous.mix)
        m_loader.loadPlayer(false);
    if (next.useOriginal != previous.useOriginal || next.proxyMaxEdge != previous.proxyMaxEdge) {
        m_loader.cancelLoadDebounce();
        m_state.loadedPlayerTopology.clear();
        m_state.loadedPlayerMix.clear();
        m_loader.performLoadPlayer();
    }
    if (next.revision != previous.revision) {
        m_state.liveClipOverrides.clear();
        m_state.liveMemberOverrides.clear();
        m_loader.applyMainScreenLookComposition();
    }
    if (next.zoom != previous.zoom) {
        m_state.liveClipOverrides.clear();
        m_state.liveMemberOverrides.clear();
        m_state.zoomTimelineEpoch = int(unsigned(m_state.zoomTimelineEpoch) + 1u);
    }
    if (next.look != previous.look)
        m_loader.applyMainScreenLookComposition();
}

void PreviewChangeWatcher::appear()
{
    m_watched = current();
    m_seen = true;
    const double playhead = m_session.state().playhead;
    m_state.sampleTime = m_transport.displaySampleTime(playhead);
    m_clock.park(playhead);
    reload();
    if (m_session.state().isPlaying)
        m_transport.startOrResumePlayback();
}

void PreviewChangeWatcher::disappear()
{
    m_transport.pausePlaybackImmediate();
    m_transport.teardownPlayer();
}

void PreviewChangeWatcher::isPlayingChanged()
{
    if (!m_session.state().isPlaying) {
        m_transport.pausePlaybackImmediate();
        return;
    }
    if (m_clock.isPlaying()) {
        m_transport.resumePlayer();
        return;
    }
    m_transport.startOrResumePlayback();
}

void PreviewChangeWatcher::playheadChanged()
{
    const double t = m_session.state().playhead;
    const bool playing = m_session.state().isPlaying;
    if (!playing) {
        m_state.sampleTime = m_transport.displaySampleTime(t);
        if (t < m_transport.nearEndMark())
            m_state.stoppedAtPlaybackEnd = false;
    }
    if (m_state.applyingPlayerTime || m_clock.isScrubbing())
        return;
    if (playing) {
        m_state.stoppedAtPlaybackEnd = false;
        m_transport.snapPlaybackClock(t);
        m_transport.seekTo(t);
    } else {
        m_transport.seekTo(m_transport.displaySampleTime(t));
    }
}

} // namespace velotrine

#include "moc_PreviewChangeWatcher.cpp"
