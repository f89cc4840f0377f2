#include "Features/Editor/Preview/PreviewTransport.h"

#include "App/DesignSystem/EditorChromeInteraction.h"
#include "Core/Models/CompoundLayer.h"
#include "Core/Utilities/HostClock.h"
#include "Features/Editor/Preview/PreviewPlayerInputs.h"
#include "Features/Editor/Preview/PreviewPlayerState.h"
#include "Features/Editor/Preview/PreviewSessionEdits.h"
#include "Features/EditorSession/EditorSession.h"
#include "Features/EditorSession/PlaybackEngine.h"
#include "Features/EditorSession/PlayheadClock.h"

#include <QLoggingCategory>
#include <QPointer>

#include <algorithm>
#include <cmath>
#include <limits>

namespace velotrine {

namespace {

// Each playing tick's clock and picture time, to see the cadence in the running application
// (QT_LOGGING_RULES="com.quillhaven.Velotrine.Preview.PacedTicks.debug=true").
Q_LOGGING_CATEGORY(lcPacedTicks, "com.quillhaven.Velotrine.Preview.PacedTicks", QtWarningMsg)

constexpr double kShortestTransportWindow = 0.05;
constexpr double kEndTest = 0.02;
constexpr double kStartTest = 0.001;
constexpr double kStallRestartInterval = 0.15;
constexpr double kItemEndMargin = 0.08;
constexpr double kWindowEndMargin = 0.15;
constexpr double kLoopGuard = 0.35;
constexpr double kRestartGuard = 0.45;
constexpr double kRestartSeekGuard = 0.2;
constexpr double kSeekGuard = 0.08;
constexpr double kScrubCoalescing = 0.04;
constexpr double kSeekCoalescing = 0.05;
constexpr double kAlreadyThere = 0.02;
constexpr double kChainedSeek = 0.02;
constexpr double kNearEndTolerance = 0.001;
constexpr double kScrubTolerance = 0.06;
constexpr double kSeekTolerance = 0.05;
constexpr double kPublishInterval = 0.05;
constexpr double kPublishJump = 0.25;

double toTimescale(double seconds) { return std::round(seconds * 600.0) / 600.0; }

} // namespace

PreviewTransport::PreviewTransport(PreviewPlayerState& state, EditorSession& session, const PreviewPlayerInputs& inputs,
    PlayheadClock& clock, PlaybackEngine& engine, LoaderHooks loader)
    : m_state(state)
    , m_session(session)
    , m_inputs(inputs)
    , m_clock(clock)
    , m_engine(engine)
    , m_loader(std::move(loader))
{
}

bool PreviewTransport::hasPlayer() const { return m_state.player != nullptr; }

double PreviewTransport::playerTime() const
{
    return m_state.player ? m_state.player->currentTime() : std::numeric_limits<double>::quiet_NaN();
}

std::pair<double, double> PreviewTransport::playbackWindow() const
{
    const double timelineEnd = m_inputs.project ? m_inputs.project->timeline.duration().seconds : 0.0;
    auto [start, end] = CompoundLayer::playbackWindow(m_inputs.scopeCompoundClip, m_inputs.playbackRange, timelineEnd);
    return { start, std::max(end, start + kShortestTransportWindow) };
}

double PreviewTransport::nearEndMark() const
{
    const auto [start, end] = playbackWindow();
    return std::max(start, end) - kNearEndMargin;
}

void PreviewTransport::writePlayhead(double time)
{
    m_state.applyingPlayerTime = true;
    m_session.setPlayhead(time);
    m_state.applyingPlayerTime = false;
}

void PreviewTransport::resumePlayer()
{
    if (!m_state.player)
        return;
    const double rate = double(float(std::max(m_clock.rate(), PlayheadClock::kMinimumRate)));
    m_state.player->playImmediately(rate);
    if (m_state.player->rate() == 0)
        m_state.player->setRate(rate);
}

void PreviewTransport::tickPlaybackFrame(std::optional<double> lateSeconds)
{
    if (m_clock.isScrubbing() || !m_session.state().isPlaying)
        m_state.framePacer.reset();
    if (m_clock.isScrubbing()) {
        m_state.sampleTime = displaySampleTime(m_clock.seconds());
        m_state.lastSamplePublish = HostClock::now();
        if (!EditorChromeInteraction::isDraggingSplit)
            seekTo(m_state.sampleTime);
        return;
    }
    if (!m_session.state().isPlaying)
        return;
    const auto [start, end] = playbackWindow();
    if (needsRestartBeforeAdvancing(start, end)) {
        if (m_inputs.isRecordingVoiceover) {
            if (!m_clock.isPlaying())
                m_clock.startPlaying(m_clock.seconds(), 1);
        } else {
            playFromPlaybackStart();
            return;
        }
    }
    if (!m_clock.isPlaying())
        m_clock.startPlaying(m_state.sampleTime, 1);
    const double now = HostClock::now();
    double frameTime = 0;
    const double player = playerTime();
    if (m_state.player && m_state.player->rate() != 0 && std::isfinite(player)) {
        m_clock.reconcile(player, kDriftThreshold, 0);
        frameTime = m_clock.currentSeconds(now);
    } else {
        frameTime = m_clock.currentSeconds(now);
    }
    if (now - m_state.lastSamplePublish >= kSampleInterval) {
        m_state.sampleTime = frameTime;
        m_state.lastSamplePublish = now;
    }
    if (m_state.player && m_state.player->rate() == 0 && !m_state.isSeeking
        && now - m_state.lastSeekHostTime >= kStallRestartInterval) {
        m_state.lastSeekHostTime = now;
        resumePlayer();
    }
    presentPacedFrames(now, lateSeconds);
    m_state.applyingPlayerTime = true;
    publishPlayhead(frameTime);
    m_state.applyingPlayerTime = false;
    applyPlaybackTick(frameTime);
}

void PreviewTransport::presentPacedFrames(double now, std::optional<double> lateSeconds)
{
    // The player's clock is the sound's: the pictures follow it, paced to the ticks, not the
    // playhead clock, which may lag it by up to the drift threshold.
    const double player = playerTime();
    if (!m_state.player || m_state.player->rate() == 0 || !std::isfinite(player) || m_state.isSeeking)
        return;
    const double frameRate = m_inputs.project ? m_inputs.project->exportSettings.frameRate : 0.0;
    const double picture = m_state.framePacer.pace(now, player, frameRate, lateSeconds, m_state.player->rate());
    m_state.player->presentFramesAt(picture);
    qCDebug(lcPacedTicks).noquote() << "tick at host" << QString::number(now * 1000, 'f', 1) << "ms: clock"
                                    << QString::number(player, 'f', 4) << "picture" << QString::number(picture, 'f', 4)
                                    << "frame" << int(std::floor(picture * frameRate + 1e-9)) << "ticks per frame"
                                    << m_state.framePacer.ticksPerFrame() << "late"
                                    << (lateSeconds ? QString::number(*lateSeconds * 1000, 'f', 1) + " ms" : "unknown");
}

void PreviewTransport::applyPlaybackTick(double time)
{
    const auto [start, end] = playbackWindow();
    if (!m_state.isSeeking && HostClock::now() >= m_state.loopGuardUntil) {
        if (time >= end - kEndTest) {
            if (!m_inputs.isRecordingVoiceover)
                loopOrStopAtEnd(hasPlayer());
            return;
        }
        if (m_session.state().isPlaying && start > time + kStartTest) {
            snapPlaybackClock(start);
            if (hasPlayer())
                seekTo(start);
            return;
        }
    }
    if (m_state.applyingPlayerTime || hasPlayer())
        return;
    publishPlayhead(time);
}

void PreviewTransport::publishPlayhead(double time)
{
    if (m_clock.isScrubbing() || m_session.state().isPlaying)
        return;
    const double now = HostClock::now();
    if (now - m_state.lastPlayheadPublish >= kPublishInterval
        || std::abs(m_session.state().playhead - time) > kPublishJump) {
        m_state.lastPlayheadPublish = now;
        m_session.setPlayhead(time);
    }
}

double PreviewTransport::displaySampleTime(double time) const
{
    const auto [start, end] = playbackWindow();
    const double upper = std::max(start, end - kLastDisplayableMargin);
    if (time >= end - 0.0005)
        return upper;
    return std::clamp(time, start, upper);
}

bool PreviewTransport::needsRestartBeforeAdvancing(double start, double end) const
{
    if (m_state.stoppedAtPlaybackEnd)
        return true;
    if (m_state.wallPlayAnchor > 0)
        return false;
    const double mark = std::max(start, end) - kNearEndMargin;
    if (m_state.sampleTime >= mark || m_session.state().playhead >= mark)
        return true;
    if (!hasPlayer())
        return false;
    const double player = playerTime();
    if (std::isfinite(player))
        return player >= mark;
    return isNearTimelineEnd();
}

bool PreviewTransport::isNearTimelineEnd() const
{
    if (!m_state.player || !m_state.player->hasCurrentItem())
        return false;
    const double duration = m_state.player->currentItemDuration();
    const double time = playerTime();
    if (!std::isfinite(duration) || !std::isfinite(time) || duration <= 0 || time < duration - kItemEndMargin)
        return false;
    const double again = playerTime();
    if (!std::isfinite(again))
        return false;
    const double timelineEnd = m_inputs.project ? m_inputs.project->timeline.duration().seconds : 0.0;
    const double windowEnd
        = CompoundLayer::playbackWindow(m_inputs.scopeCompoundClip, m_inputs.playbackRange, timelineEnd).second;
    return again >= windowEnd - kWindowEndMargin;
}

bool PreviewTransport::isAtPlaybackEnd() const
{
    if (m_state.stoppedAtPlaybackEnd)
        return true;
    const double mark = nearEndMark();
    if (std::max({ m_state.sampleTime, m_session.state().playhead, m_clock.seconds() }) >= mark)
        return true;
    if (!hasPlayer())
        return false;
    const double player = playerTime();
    if (std::isfinite(player))
        return player >= mark;
    return isNearTimelineEnd();
}

void PreviewTransport::loopOrStopAtEnd(bool seekPlayer)
{
    if (m_inputs.isRecordingVoiceover)
        return;
    const auto [start, end] = playbackWindow();
    if (m_inputs.playbackLoop) {
        m_state.stoppedAtPlaybackEnd = false;
        m_state.loopGuardUntil = HostClock::now() + kLoopGuard;
        snapPlaybackClock(start);
        m_clock.startPlaying(start, 1);
        PreviewSessionEdits::setPlaying(m_session, true);
        if (seekPlayer)
            playFromPlaybackStart();
        return;
    }
    m_state.stoppedAtPlaybackEnd = true;
    const double shown = displaySampleTime(end);
    writePlayhead(end);
    m_state.sampleTime = shown;
    m_state.wallPlayAnchor = HostClock::now();
    m_clock.stopPlaying(end);
    PreviewSessionEdits::setPlaying(m_session, false);
    if (m_state.player)
        m_state.player->pause();
    if (seekPlayer)
        seekTo(shown);
}

void PreviewTransport::snapPlaybackClock(double time)
{
    writePlayhead(time);
    m_state.sampleTime = time;
    m_state.wallPlayAnchor = HostClock::now();
    if (m_session.state().isPlaying || m_clock.isPlaying())
        m_clock.startPlaying(time, 1);
    else
        m_clock.park(time);
}

void PreviewTransport::startOrResumePlayback()
{
    const auto [start, end] = playbackWindow();
    const double mark = std::max(start, end) - kNearEndMargin;
    const double player = playerTime();
    const std::optional<double> playerNow
        = hasPlayer() && std::isfinite(player) ? std::optional<double>(player) : std::nullopt;
    auto largestTime = [&] {
        return std::max({ m_state.sampleTime, m_session.state().playhead, m_clock.seconds(), playerNow.value_or(0) });
    };
    const bool restart = m_state.stoppedAtPlaybackEnd || largestTime() >= mark || (hasPlayer() && isNearTimelineEnd());
    if (restart && !m_inputs.isRecordingVoiceover) {
        m_state.stoppedAtPlaybackEnd = false;
        playFromPlaybackStart();
        return;
    }
    m_state.wallPlayAnchor = HostClock::now();
    m_clock.startPlaying(m_inputs.isRecordingVoiceover ? m_clock.seconds() : m_state.sampleTime, 1);
    if (!hasPlayer()) {
        m_state.resumePlaybackAfterLoad = true;
        if (m_loader.cancelLoadDebounce)
            m_loader.cancelLoadDebounce();
        if (m_loader.performLoadPlayer)
            m_loader.performLoadPlayer();
        return;
    }
    if (m_state.isSeeking)
        return;
    resumePlayer();
    if (m_state.player && m_state.player->rate() == 0 && !m_inputs.isRecordingVoiceover) {
        if (largestTime() >= mark || isNearTimelineEnd())
            playFromPlaybackStart();
    }
}

void PreviewTransport::pausePlaybackImmediate()
{
    m_state.wallPlayAnchor = 0;
    m_state.loopGuardUntil = 0;
    if (m_clock.isPlaying())
        m_clock.stopPlaying(std::nullopt);
    if (PlaybackEngine::Action freeze = m_engine.freezePlayhead)
        freeze();
    m_state.sampleTime = m_clock.seconds();
    if (std::abs(m_session.state().playhead - m_state.sampleTime) > 0.001)
        writePlayhead(m_state.sampleTime);
    if (m_state.player) {
        m_state.player->pause();
        m_state.player->setRate(0);
    }
}

void PreviewTransport::playFromPlaybackStart()
{
    const double start = playbackWindow().first;
    if (m_state.player)
        m_state.player->pause();
    snapPlaybackClock(start);
    m_clock.startPlaying(start, 1);
    PreviewSessionEdits::setPlaying(m_session, true);
    m_state.stoppedAtPlaybackEnd = false;
    m_state.loopGuardUntil = HostClock::now() + kRestartGuard;
    if (m_state.player) {
        m_state.isSeeking = true;
        m_state.pendingSeekSeconds.reset();
        const QPointer<PreviewMediaPlayer> issued(m_state.player.get());
        const QPointer<PreviewTransport> self(this);
        m_state.player->seek(toTimescale(std::max(start, 0.0)), 0, 0, [self, issued, start](bool finished) {
            if (!self || !issued || issued != self->m_state.player.get())
                return;
            self->m_state.isSeeking = false;
            self->snapPlaybackClock(start);
            self->m_state.loopGuardUntil = HostClock::now() + kRestartSeekGuard;
            if (finished && self->m_session.state().isPlaying)
                self->resumePlayer();
        });
        return;
    }
    m_state.resumePlaybackAfterLoad = true;
    if (m_loader.cancelLoadDebounce)
        m_loader.cancelLoadDebounce();
    if (m_loader.performLoadPlayer)
        m_loader.performLoadPlayer();
}

void PreviewTransport::seekTo(double time)
{
    if (!hasPlayer() || EditorChromeInteraction::isDraggingSplit)
        return;
    const double target = m_session.state().isPlaying ? time : displaySampleTime(time);
    m_state.pendingSeekSeconds = target;
    const double interval = m_clock.isScrubbing() ? kScrubCoalescing : kSeekCoalescing;
    if (m_state.isSeeking && HostClock::now() - m_state.lastSeekHostTime < interval)
        return;
    commitSeek(target);
}

void PreviewTransport::commitSeek(double time)
{
    if (!m_state.player)
        return;
    const double player = playerTime();
    const auto [start, end] = playbackWindow();
    if (std::isfinite(player) && std::abs(player - time) <= kAlreadyThere && player < end - 0.001) {
        m_state.pendingSeekSeconds.reset();
        if (m_session.state().isPlaying)
            resumePlayer();
        return;
    }
    m_state.lastSeekHostTime = HostClock::now();
    m_state.pendingSeekSeconds.reset();
    m_state.isSeeking = true;
    const double tolerance = time >= std::max(start, end) - kNearEndMargin && !m_session.state().isPlaying
        ? kNearEndTolerance
        : (m_clock.isScrubbing() ? kScrubTolerance : kSeekTolerance);
    const QPointer<PreviewMediaPlayer> issued(m_state.player.get());
    const QPointer<PreviewTransport> self(this);
    m_state.player->seek(
        toTimescale(std::max(time, 0.0)), toTimescale(tolerance), toTimescale(tolerance), [self, issued, time](bool) {
            if (!self || !issued || issued != self->m_state.player.get())
                return;
            PreviewPlayerState& state = self->m_state;
            state.isSeeking = false;
            if (state.pendingSeekSeconds && std::abs(*state.pendingSeekSeconds - time) > kChainedSeek) {
                self->commitSeek(*state.pendingSeekSeconds);
                return;
            }
            if (self->m_session.state().isPlaying) {
                self->snapPlaybackClock(time);
                state.loopGuardUntil = std::max(state.loopGuardUntil, HostClock::now() + kSeekGuard);
                self->resumePlayer();
            }
        });
}

void PreviewTransport::teardownPlayer()
{
    if (m_loader.cancelLoadDebounce)
        m_loader.cancelLoadDebounce();
    if (m_loader.clearPlayerObservers)
        m_loader.clearPlayerObservers();
    if (m_state.player) {
        m_state.player->pause();
        m_state.player->replaceCurrentItem(std::nullopt);
        // Later: the teardown may run inside one of the player's own signals.
        m_state.player.release()->deleteLater();
    }
    m_state.appliedMainScreenLook.clear();
    m_state.isSeeking = false;
    m_state.applyingPlayerTime = false;
    // Loads already running must not bring a player back (see the loader).
    ++m_state.loadGeneration;
}

} // namespace velotrine

#include "moc_PreviewTransport.cpp"
