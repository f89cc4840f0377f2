#pragma once

#include "Platform/Media/PreviewPlaybackClock.h"
#include "Platform/Media/PreviewPlayerItem.h"
#include "Platform/Media/PreviewSoundOutput.h"

#include <QByteArray>
#include <QHash>
#include <QImage>
#include <QSize>

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

namespace velotrine {

// The workers of one item in the preview player (FFmpegPreviewMediaPlayer):
// - the sound feed thread reads the composition's sound (CompositionAudioReader, 48 kHz stereo
//   float) into the forward buffer, ahead of need, in steps of a quarter second, so no decode
//   runs while a request waits;
// - the sound thread makes a sound-server stream for each run of playback (PreviewSoundOutput)
//   and sleeps. Each request of the stream is served where it arrives, on the output's thread
//   (its wake-up): the forward buffer, times the gain, is written there, so no thread of ours
//   wakes for it. The sound thread serves only what that thread leaves to it: a run to make, a
//   request that came while it was serving, a request the forward buffer could not meet (the
//   feed wakes it once the sound is there). Serving compares the sound the stream will play
//   with the clock: within kSoundInStep it steers the clock, beyond it skips the sound forward
//   (or waits with silence), so a stream whose time stopped is back in step as soon as it
//   moves again;
// - the video thread reads every picture track (CompositionVideoReader, at most the decode
//   size) where a picture changes, keeps a few frames ahead (bounded by count and bytes) and presents each when the
//   clock reaches it, handing the newest set to the main thread; sets it cannot present in
//   time are dropped and counted. Each set decoded ahead is also handed over at once as an
//   upcoming one, so the main thread can show the frame of a time a little ahead of the clock
//   (a stage paced to its ticks, FramePacer.h).
// The clock (PreviewPlaybackClock) is the host's, steered by the sound heard while sound plays.
// A sound server that goes away leaves the clock running as it was, with a soundLost notice.
//
// Threads: the control calls come from the owner's thread; `post` carries notices from the
// workers to it. requestStop() returns at once; the destructor joins.
class PreviewPlaybackPipeline {
public:
    using FrameFilter = std::function<QImage(const QImage& frame, double compositionSeconds)>;
    using Post = std::function<void(std::function<void()>)>;
    // Sound further off the clock than this is skipped or waited for instead of steered.
    static constexpr double kSoundInStep = 0.015;

    // Where the sound goes and what time is; empty members take the sound server and the
    // host's monotonic clock.
    struct SoundBackend {
        std::function<std::unique_ptr<PreviewSoundOutput>(QByteArray* failure)> connect;
        PreviewPlaybackClock::HostSeconds hostSeconds;
    };

    struct Notices {
        std::function<void()> framesReady; // takeFrames() has a newer set
        std::function<void(std::uint64_t seekId)> seekPresented; // the frame at the seek is out
        std::function<void()> reachedEnd; // the running clock reached the end
        std::function<void()> soundLost; // the sound server went away; playback goes on silent
    };

    struct FrameSet {
        QHash<int, QImage> frames;
        double seconds = 0; // from when its frames show (a seek's: the seek's time)
        std::uint64_t seekId = 0; // the seek that made it, 0 for playback
    };

    PreviewPlaybackPipeline(PreviewPlayerItem item, QSize maximumSize, double forwardBufferSeconds, float gain,
        std::shared_ptr<const FrameFilter> filter, Post post, Notices notices, SoundBackend backend = {});
    ~PreviewPlaybackPipeline();
    PreviewPlaybackPipeline(const PreviewPlaybackPipeline&) = delete;
    PreviewPlaybackPipeline& operator=(const PreviewPlaybackPipeline&) = delete;

    const PreviewPlaybackClock& clock() const { return m_clock; }
    double durationSeconds() const { return m_duration; }

    // Runs from `seconds`; sound only at a rate of 1.
    void play(double seconds, double rate);
    // Holds at `seconds` (sound stops at once) and readies the sound from there.
    void pause(double seconds);
    // Shows the exact frame at `seconds` and moves the clock there (running or held as now);
    // `seekId` comes back through seekPresented unless a newer seek replaced it.
    void seek(std::uint64_t seekId, double seconds);
    // Moves the clock without decoding (the frame on screen already answers).
    void moveClock(double seconds);

    void setGain(float gain) { m_gain.store(gain); }
    void setForwardBuffer(double seconds);
    // Takes effect with the next decoded frame; the caller re-seeks to show it at once.
    void setFilter(std::shared_ptr<const FrameFilter> filter);
    void setMaximumSize(QSize size);
    // Bounds single tracks' pictures further, by track id (CompositionVideoReader::
    // setTrackMaximumSize), from the next decoded frame on; tracks not listed have the maximum
    // size alone. The caller re-seeks to show it at once.
    void setTrackMaximumSizes(QHash<int, QSize> sizes);

    // The newest presented set, once.
    std::optional<FrameSet> takeFrames();
    // The sets decoded ahead since the last call, oldest first, once; a seek drops those not
    // taken yet and those still being decoded for the time before it.
    std::vector<FrameSet> takeUpcoming();

    std::uint64_t droppedFrames() const { return m_dropped.load(); }
    std::uint64_t decodedSets() const { return m_decodedSets.load(); }
    // The time of the newest set decoded and of the newest handed to the mailbox (-1: none
    // yet), to tell a picture decoded late from one handed over late.
    double newestDecodedSeconds() const { return m_newestDecoded.load(); }
    double newestPresentedSeconds() const { return m_newestPresented.load(); }
    // Times the sound was skipped forward or held with silence to come back in step.
    std::uint64_t soundResyncs() const { return m_soundResyncs.load(); }
    // The sound heard less the clock at the last measurement, in seconds (0 before one).
    double soundAheadSeconds() const { return m_soundAhead.load(); }
    // The sound read ahead of the stream, in seconds.
    double forwardBufferedSeconds() const;
    // Times the stream ran dry while playing, before the end of the sound.
    std::uint64_t soundUnderruns() const { return m_soundUnderruns.load(); }
    // Times the stream, once playing, asked for sound the feed had not read yet: what the
    // pipeline itself fell short by, whereas a busy machine can also starve the stream.
    std::uint64_t soundShortfalls() const { return m_soundShortfalls.load(); }
    // True while the sound plays through the sound server (false: the monotonic clock).
    bool hasSoundOutput() const { return m_soundState.load() == SoundState::ready; }

    void requestStop();
    // Every worker has returned (after requestStop).
    bool isFinished() const { return m_finishedWorkers.load() == 3; }

private:
    enum class SoundState { connecting, ready, unavailable };
    struct SoundRun {
        std::uint64_t id = 0;
        double seconds = 0;
        bool playing = false;
    };

    struct SoundFeed;
    struct SoundWriter;

    void startRun(double seconds, bool playing, double rate);
    void wakeSoundThread();
    void failSound(const char* why);
    void audioLoop();
    // The stream asked for data (on the output's thread): served at once unless the sound
    // thread has it in hand or has work of its own.
    void serveRequest();
    // Measures, steers and writes what the stream takes now; false when the output failed.
    bool serveStream(SoundWriter& sound);
    // Drops `frames` of the run's sound ahead of what is written.
    void skipSound(SoundWriter& sound, std::int64_t frames);
    std::size_t forwardBufferFrames() const;
    void feedLoop();
    void videoLoop();
    void present(FrameSet set);
    // Hands a set decoded ahead over as upcoming, unless a seek came since `generation`.
    void handAhead(const FrameSet& set, std::uint64_t generation);

    const PreviewPlayerItem m_item;
    const double m_duration;
    Post m_post;
    Notices m_notices;

    SoundBackend m_backend;
    std::unique_ptr<PreviewSoundOutput> m_output; // made by the audio thread before it is ready
    PreviewPlaybackClock m_clock;
    std::atomic<SoundState> m_soundState { SoundState::connecting };
    std::atomic<float> m_gain;
    std::atomic<double> m_forwardSeconds;
    std::atomic<std::uint64_t> m_runCounter { 0 };

    std::mutex m_mutex;
    std::condition_variable m_audioWake;
    bool m_soundWoken = false; // guarded by m_mutex: the output or the feed rang
    std::condition_variable m_videoWake;
    bool m_stopping = false; // guarded by m_mutex
    SoundRun m_soundRun; // guarded by m_mutex
    std::uint64_t m_seekId = 0; // guarded by m_mutex
    double m_seekSeconds = 0; // guarded by m_mutex
    bool m_seekRequested = true; // guarded by m_mutex; the first frame shows without a seek
    std::shared_ptr<const FrameFilter> m_filter; // guarded by m_mutex
    QSize m_maximumSize; // guarded by m_mutex
    QHash<int, QSize> m_trackMaximumSizes; // guarded by m_mutex
    bool m_clockMoved = false; // guarded by m_mutex: the video thread re-reads its position

    std::mutex m_mailboxMutex;
    std::optional<FrameSet> m_mailbox; // guarded by m_mailboxMutex
    std::vector<FrameSet> m_upcoming; // guarded by m_mailboxMutex
    // Counts the seeks; read by the video thread with its other orders, under m_mutex.
    std::atomic<std::uint64_t> m_seekGeneration { 0 };
    bool m_noticePosted = false; // guarded by m_mailboxMutex

    std::atomic<std::uint64_t> m_dropped { 0 };
    std::atomic<std::uint64_t> m_decodedSets { 0 };
    std::atomic<double> m_newestDecoded { -1 };
    std::atomic<double> m_newestPresented { -1 };
    std::atomic<std::uint64_t> m_soundResyncs { 0 };
    std::atomic<double> m_soundAhead { 0 };
    std::atomic<std::uint64_t> m_soundUnderruns { 0 };
    std::atomic<std::uint64_t> m_soundShortfalls { 0 };

    // Taken by whoever serves the stream; the output's thread only tries it, so it never waits
    // on the sound thread while holding the output's own lock.
    std::mutex m_serveMutex;
    std::unique_ptr<SoundWriter> m_writer; // guarded by m_serveMutex, changed only by the sound thread

    // The forward buffer, between the feed thread and the sound thread.
    mutable std::mutex m_feedMutex;
    std::condition_variable m_feedWake;
    std::unique_ptr<SoundFeed> m_feed; // guarded by m_feedMutex
    std::atomic<int> m_finishedWorkers { 0 };
    std::thread m_audioThread;
    std::thread m_videoThread;
    std::thread m_feedThread;
};

} // namespace velotrine
