#include "Platform/Media/PreviewPlaybackPipeline.h"

#include "Core/Utilities/GuardedCall.h"
#include "Core/Utilities/VelotrineError.h"
#include "Platform/Media/BackgroundDecodePriority.h"
#include "Platform/Media/CompositionAudioReader.h"
#include "Platform/Media/CompositionVideoReader.h"
#include "Platform/Media/PreviewAudioOutput.h"
#include "Platform/Media/SampleRing.h"

#include <QLoggingCategory>

#include <pthread.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <deque>
#include <vector>

Q_LOGGING_CATEGORY(lcPreviewPlayback, "com.quillhaven.Velotrine.Media.PreviewPlayback")

namespace velotrine {

namespace {

// Picture tracks are read where their pictures change: at the start of the next frame, segment
// or gap of any track (CompositionVideoReader::shownUntil), a hair after it so that the frame
// starting there is the one found, and each set is stamped with the start of its newest frame
// (shownSince). A stage that shows the set of a time then shows that time's frames exactly, at
// any frame rate and placement. Reads are at least this far apart, so tracks of many rates
// make no more sets than a 120-fps one: a set shown for less is left out.
constexpr double kShortestSetSpan = 1.0 / 120.0;
constexpr double kReadAfterChange = 1e-6;
// Frames decoded ahead: enough to ride out a slow frame, never seconds of pictures.
constexpr std::size_t kFramesAhead = 3;
constexpr qint64 kBytesAhead = 64LL * 1024 * 1024;
constexpr double kPresentEarly = 0.002;
constexpr double kFallenBehind = 0.1;
constexpr int kVideoIdleMs = 20;
// A few threads for each track's decoder, enough for a 4K source in real time: FFmpeg's own
// choice is a frame thread per core for every track, each waking for its frames and holding one
// in flight, against the stage's paint. Sources of a 1080p30 recording's and a 720p webcam's
// pixels a second together decode on one thread each, which spends a third less processor
// time and still keeps up on a slow core.
constexpr int kPreviewDecoderThreads = 4;
constexpr double kOneThreadPixelRate = 1920.0 * 1080 * 30 + 1280.0 * 720 * 30;
constexpr qsizetype kPlaybackAudioChunkFrames = 2048;
constexpr double kLongestForwardBuffer = 4.0;
// The feed tops the forward buffer up once it has run this far below it (or half of it), in
// one go, rather than after every write: each wake-up of two threads costs more than the
// decode it carries.
constexpr double kFeedRefillSeconds = 0.25;
// The sound is measured against the clock this often while it plays in step; a measurement
// costs a round trip to the server and a second wake-up of the output's thread.
constexpr double kMeasureIntervalSeconds = 0.1;
// Requests further apart than this mean the server's time stood still: the sound is
// measured at the next one, so a stall ends back in step at once.
constexpr double kRequestGapSeconds = 0.06;

void logNoSoundOnce(const QByteArray& reason)
{
    static std::atomic<bool> logged { false };
    if (!logged.exchange(true))
        qCInfo(lcPreviewPlayback).noquote() << "Preview plays without sound, on the monotonic clock:" << reason;
}

using TrackKeys = std::vector<std::pair<int, qint64>>;

TrackKeys keysOf(const std::vector<CompositionSourceFrame>& frames)
{
    TrackKeys keys;
    keys.reserve(frames.size());
    for (const CompositionSourceFrame& frame : frames)
        keys.emplace_back(frame.trackId, frame.image.cacheKey());
    return keys;
}

} // namespace

struct PreviewPlaybackPipeline::SoundFeed {
    SampleRing ring { std::size_t(kLongestForwardBuffer * PreviewSoundOutput::kSampleRate)
        + kPlaybackAudioChunkFrames };
    std::uint64_t wantedRun = 0; // the run to feed, 0: none
    double wantedSeconds = 0; // where that run's sound begins
    std::uint64_t runId = 0; // the run the ring holds
    std::int64_t skipFrames = 0; // of that run's sound, dropped before the ring takes more
    bool done = false; // that run's sound has all been read
    bool filling = false; // the ring is being topped up to the forward buffer
    bool starved = false; // the stream asked for more than the ring held: wake the sound thread
    bool stopping = false;

    // After the sound thread took frames: true when the feed should top the ring up now.
    bool startFilling(std::size_t forwardFrames)
    {
        const std::size_t refill
            = std::min(std::size_t(kFeedRefillSeconds * PreviewSoundOutput::kSampleRate), forwardFrames / 2);
        if (!filling && !done && ring.size() + refill <= forwardFrames)
            filling = true;
        return filling || skipFrames > 0;
    }
};

// The run the sound stream plays and what has been written to it: the sound thread's, or the
// output thread's while it serves a request.
struct PreviewPlaybackPipeline::SoundWriter {
    std::vector<float> scratch = std::vector<float>(std::size_t(kPlaybackAudioChunkFrames) * 2);
    const std::vector<float> silence = std::vector<float>(std::size_t(kPlaybackAudioChunkFrames) * 2, 0.0f);
    std::uint64_t current = 0;
    bool playing = false;
    bool drained = false;
    bool uncorked = false; // a run is uncorked once: it is never corked again
    std::int64_t written = 0; // frames written to the run's stream, silence included
    std::int64_t nextSource = 0; // the composition frame the next written sound frame comes from
    std::int64_t silenceAhead = 0; // frames of silence to write before more sound
    std::optional<double> lastMeasured; // host seconds of the last measurement of the run
    double lastRequest = 0; // host seconds the stream last asked for data
    bool measureSoon = true; // the next fresh timing is used, whenever the last measurement was
};

PreviewPlaybackPipeline::PreviewPlaybackPipeline(PreviewPlayerItem item, QSize maximumSize, double forwardBufferSeconds,
    float gain, std::shared_ptr<const FrameFilter> filter, Post post, Notices notices, SoundBackend backend)
    : m_item(std::move(item))
    , m_duration(m_item.durationSeconds())
    , m_post(std::move(post))
    , m_notices(std::move(notices))
    , m_backend(std::move(backend))
    , m_clock(m_backend.hostSeconds)
    , m_gain(gain)
    , m_forwardSeconds(forwardBufferSeconds)
    , m_filter(std::move(filter))
    , m_maximumSize(maximumSize)
    , m_writer(std::make_unique<SoundWriter>())
    , m_feed(std::make_unique<SoundFeed>())
{
    if (!m_item.hasAudio())
        m_soundState.store(SoundState::unavailable);
    if (!m_backend.connect)
        m_backend.connect = [](QByteArray* failure) -> std::unique_ptr<PreviewSoundOutput> {
            return PreviewAudioOutput::connect(failure);
        };
    // The paused item readies its sound from the start.
    startRun(0, false, 1);
    m_audioThread = std::thread([this] {
        pthread_setname_np(pthread_self(), "preview-audio");
        guardedCall([this] { audioLoop(); },
            [this](const QString& message) {
                failSound(message.toUtf8().constData());
                std::unique_lock lock(m_mutex);
                m_audioWake.wait(lock, [this] { return m_stopping; });
            });
        ++m_finishedWorkers;
    });
    m_feedThread = std::thread([this] {
        pthread_setname_np(pthread_self(), "preview-feed");
        guardedCall([this] { feedLoop(); },
            [](const QString& message) { qCWarning(lcPreviewPlayback) << "Preview sound unreadable:" << message; });
        ++m_finishedWorkers;
    });
    m_videoThread = std::thread([this] {
        pthread_setname_np(pthread_self(), "preview-video");
        lowerBackgroundDecodePriority();
        guardedCall([this] { videoLoop(); },
            [](const QString& message) { qCWarning(lcPreviewPlayback) << "Preview pictures stopped:" << message; });
        ++m_finishedWorkers;
    });
}

PreviewPlaybackPipeline::~PreviewPlaybackPipeline()
{
    requestStop();
    m_audioThread.join();
    m_videoThread.join();
    m_feedThread.join();
    // Before the mutex the output's wake-up takes goes.
    m_output.reset();
}

void PreviewPlaybackPipeline::requestStop()
{
    {
        std::lock_guard lock(m_mutex);
        m_stopping = true;
    }
    {
        std::lock_guard lock(m_feedMutex);
        m_feed->stopping = true;
    }
    m_audioWake.notify_all();
    m_videoWake.notify_all();
    m_feedWake.notify_all();
}

void PreviewPlaybackPipeline::wakeSoundThread()
{
    {
        std::lock_guard lock(m_mutex);
        m_soundWoken = true;
    }
    m_audioWake.notify_all();
}

void PreviewPlaybackPipeline::setForwardBuffer(double seconds)
{
    {
        std::lock_guard lock(m_feedMutex);
        m_forwardSeconds.store(seconds);
        m_feed->filling = true;
    }
    m_feedWake.notify_all();
}

void PreviewPlaybackPipeline::failSound(const char* why)
{
    qCWarning(lcPreviewPlayback).noquote() << "The preview goes on without sound, on the monotonic clock:" << why;
    m_soundState.store(SoundState::unavailable);
    m_clock.leaveSound();
    {
        std::lock_guard lock(m_feedMutex);
        m_feed->wantedRun = 0;
    }
    m_feedWake.notify_all();
    if (m_notices.soundLost)
        m_post(m_notices.soundLost);
}

void PreviewPlaybackPipeline::startRun(double seconds, bool playing, double rate)
{
    const bool atSpeed = std::abs(rate - 1.0) < 1e-3;
    const bool sound = m_soundState.load() != SoundState::unavailable && (!playing || atSpeed);
    const std::uint64_t id = ++m_runCounter;
    std::unique_lock lock(m_mutex);
    if (playing)
        m_clock.start(seconds, rate, sound ? id : 0);
    else
        m_clock.hold(seconds);
    m_soundRun = { sound ? id : 0, seconds, playing };
    m_clockMoved = true;
    m_audioWake.notify_all();
    m_videoWake.notify_all();
    lock.unlock();
    {
        std::lock_guard feedLock(m_feedMutex);
        m_feed->wantedRun = sound ? id : 0;
        m_feed->wantedSeconds = seconds;
    }
    m_feedWake.notify_all();
}

void PreviewPlaybackPipeline::play(double seconds, double rate)
{
    {
        std::lock_guard lock(m_mutex);
        const bool atSpeed = std::abs(rate - 1.0) < 1e-3;
        // The sound readied at the paused position starts as it is.
        if (m_soundRun.id != 0 && !m_soundRun.playing && atSpeed && m_soundRun.seconds == seconds
            && m_soundState.load() != SoundState::unavailable) {
            m_soundRun.playing = true;
            m_clock.start(seconds, rate, m_soundRun.id);
            m_clockMoved = true;
            m_audioWake.notify_all();
            m_videoWake.notify_all();
            return;
        }
    }
    startRun(seconds, true, rate);
}

void PreviewPlaybackPipeline::pause(double seconds) { startRun(seconds, false, 1); }

void PreviewPlaybackPipeline::moveClock(double seconds)
{
    if (m_clock.isRunning())
        startRun(seconds, true, m_clock.rate());
    else
        startRun(seconds, false, 1);
}

void PreviewPlaybackPipeline::seek(std::uint64_t seekId, double seconds)
{
    moveClock(seconds);
    {
        std::lock_guard lock(m_mutex);
        m_seekId = seekId;
        m_seekSeconds = seconds;
        m_seekRequested = true;
        ++m_seekGeneration;
        m_videoWake.notify_all();
    }
    // After the count moved on: a set handed over from here on is checked against it.
    std::lock_guard lock(m_mailboxMutex);
    m_upcoming.clear();
}

void PreviewPlaybackPipeline::setFilter(std::shared_ptr<const FrameFilter> filter)
{
    std::lock_guard lock(m_mutex);
    m_filter = std::move(filter);
}

void PreviewPlaybackPipeline::setMaximumSize(QSize size)
{
    std::lock_guard lock(m_mutex);
    m_maximumSize = size;
}

void PreviewPlaybackPipeline::setTrackMaximumSizes(QHash<int, QSize> sizes)
{
    std::lock_guard lock(m_mutex);
    m_trackMaximumSizes = std::move(sizes);
}

std::optional<PreviewPlaybackPipeline::FrameSet> PreviewPlaybackPipeline::takeFrames()
{
    std::lock_guard lock(m_mailboxMutex);
    m_noticePosted = false;
    return std::exchange(m_mailbox, std::nullopt);
}

std::vector<PreviewPlaybackPipeline::FrameSet> PreviewPlaybackPipeline::takeUpcoming()
{
    std::lock_guard lock(m_mailboxMutex);
    return std::exchange(m_upcoming, {});
}

void PreviewPlaybackPipeline::handAhead(const FrameSet& set, std::uint64_t generation)
{
    bool notify = false;
    {
        std::lock_guard lock(m_mailboxMutex);
        if (generation != m_seekGeneration.load())
            return;
        m_upcoming.push_back(set);
        notify = !m_noticePosted;
        m_noticePosted = true;
    }
    if (notify)
        m_post(m_notices.framesReady);
}

void PreviewPlaybackPipeline::present(FrameSet set)
{
    bool notify = false;
    {
        std::lock_guard lock(m_mailboxMutex);
        if (m_mailbox)
            ++m_dropped; // the main thread had not taken the one before
        m_newestPresented.store(set.seconds);
        m_mailbox = std::move(set);
        notify = !m_noticePosted;
        m_noticePosted = true;
    }
    if (notify)
        m_post(m_notices.framesReady);
}

double PreviewPlaybackPipeline::forwardBufferedSeconds() const
{
    std::lock_guard lock(m_feedMutex);
    return double(m_feed->ring.size()) / PreviewSoundOutput::kSampleRate;
}

std::size_t PreviewPlaybackPipeline::forwardBufferFrames() const
{
    return std::size_t(
        std::clamp(m_forwardSeconds.load(), 0.1, kLongestForwardBuffer) * PreviewSoundOutput::kSampleRate);
}

void PreviewPlaybackPipeline::feedLoop()
{
    const AudioMix mix = m_item.audioMix.value_or(AudioMix {});
    std::unique_ptr<CompositionAudioReader> reader;
    std::vector<float> chunk(std::size_t(kPlaybackAudioChunkFrames) * 2);
    SoundFeed& feed = *m_feed;
    auto forwardFrames = [this] { return forwardBufferFrames(); };
    for (;;) {
        std::uint64_t run = 0;
        double seconds = 0;
        bool open = false;
        qsizetype frames = 0;
        {
            std::unique_lock lock(m_feedMutex);
            m_feedWake.wait(lock, [&] {
                return feed.stopping || feed.wantedRun != feed.runId
                    || (feed.runId != 0 && !feed.done && (feed.filling || feed.skipFrames > 0));
            });
            if (feed.stopping)
                break;
            if (feed.wantedRun != feed.runId) {
                feed.runId = feed.wantedRun;
                feed.ring.clear();
                feed.starved = true; // the run's new stream is empty
                feed.skipFrames = 0;
                feed.done = feed.runId == 0;
                feed.filling = true;
                open = feed.runId != 0;
                seconds = feed.wantedSeconds;
            }
            run = feed.runId;
            frames = feed.skipFrames > 0 ? kPlaybackAudioChunkFrames
                                         : std::min<qsizetype>(kPlaybackAudioChunkFrames, qsizetype(feed.ring.space()));
        }
        if (open) {
            reader.reset();
            const CompositionTicks start = compositionTicks(seconds);
            const CompositionTicks end = m_item.composition.duration();
            if (start < end) {
                try {
                    reader = std::make_unique<CompositionAudioReader>(
                        m_item.composition, mix, CompositionTimeRange { start, end - start });
                } catch (const VelotrineError& error) {
                    qCWarning(lcPreviewPlayback) << "Preview sound unreadable:" << error.errorDescription();
                }
            }
            if (!reader) {
                std::lock_guard lock(m_feedMutex);
                if (feed.runId == run)
                    feed.done = true;
            }
            continue;
        }
        if (!reader || frames <= 0)
            continue;
        const qsizetype got = reader->read(chunk.data(), frames);
        bool wake = false;
        {
            std::lock_guard lock(m_feedMutex);
            if (feed.runId != run)
                continue;
            // The sound thread is woken only for a request the ring could not meet.
            wake = std::exchange(feed.starved, false);
            if (got <= 0) {
                feed.done = true;
                wake = true;
            } else {
                const std::int64_t dropped = std::min<std::int64_t>(feed.skipFrames, got);
                feed.skipFrames -= dropped;
                feed.ring.push(chunk.data() + dropped * 2, std::size_t(got - dropped));
                if (feed.ring.size() >= forwardFrames() || feed.ring.space() == 0)
                    feed.filling = false;
            }
        }
        if (wake)
            wakeSoundThread();
    }
}

void PreviewPlaybackPipeline::audioLoop()
{
    if (m_soundState.load() == SoundState::connecting) {
        QByteArray failure;
        m_output = m_backend.connect(&failure);
        if (m_output) {
            m_output->setWakeUp([this] { serveRequest(); });
            m_soundState.store(SoundState::ready, std::memory_order_release);
        } else {
            logNoSoundOnce(failure);
            m_soundState.store(SoundState::unavailable);
            m_clock.leaveSound();
            std::lock_guard lock(m_feedMutex);
            m_feed->wantedRun = 0;
        }
    }
    auto waitForStop = [this] {
        std::unique_lock lock(m_mutex);
        m_audioWake.wait(lock, [this] { return m_stopping; });
    };
    if (m_soundState.load() != SoundState::ready) {
        waitForStop();
        return;
    }

    SoundWriter& sound = *m_writer;
    for (;;) {
        SoundRun wanted;
        {
            std::unique_lock lock(m_mutex);
            m_audioWake.wait(lock, [&] {
                return m_stopping || m_soundWoken || m_soundRun.id != sound.current
                    || m_soundRun.playing != sound.playing;
            });
            if (m_stopping)
                break;
            m_soundWoken = false;
            wanted = m_soundRun;
        }
        std::lock_guard serving(m_serveMutex);
        if (wanted.id != sound.current) {
            sound.current = wanted.id;
            sound.playing = wanted.playing;
            sound.drained = false;
            sound.uncorked = false;
            sound.written = 0;
            sound.silenceAhead = 0;
            sound.lastMeasured.reset();
            sound.measureSoon = true;
            sound.nextSource = std::llround(wanted.seconds * PreviewSoundOutput::kSampleRate);
            if (sound.current == 0) {
                m_output->endRun();
                continue;
            }
            if (!m_output->beginRun(sound.current)) {
                failSound("the sound server refused a stream");
                break;
            }
        } else {
            if (wanted.playing && !sound.playing)
                sound.measureSoon = true;
            sound.playing = wanted.playing;
        }
        if (!serveStream(sound)) {
            failSound("the sound server went away");
            break;
        }
    }
    if (m_soundState.load() == SoundState::ready) {
        std::lock_guard serving(m_serveMutex);
        m_output->endRun();
    }
    waitForStop();
}

void PreviewPlaybackPipeline::serveRequest()
{
    std::unique_lock serving(m_serveMutex, std::try_to_lock);
    if (serving.owns_lock() && m_soundState.load() == SoundState::ready && m_writer->current != 0) {
        bool steady = false;
        {
            std::lock_guard lock(m_mutex);
            steady = !m_stopping && !m_soundWoken && m_soundRun.id == m_writer->current
                && m_soundRun.playing == m_writer->playing;
        }
        if (steady && serveStream(*m_writer))
            return;
    }
    // A run to make, a failure to report, or the sound thread is serving: it serves (again).
    if (serving.owns_lock())
        serving.unlock();
    wakeSoundThread();
}

void PreviewPlaybackPipeline::skipSound(SoundWriter& sound, std::int64_t frames)
{
    const std::int64_t unsaid = std::min(frames, sound.silenceAhead);
    sound.silenceAhead -= unsaid;
    frames -= unsaid;
    sound.nextSource += frames;
    {
        std::lock_guard lock(m_feedMutex);
        if (m_feed->runId == sound.current) {
            const auto fromRing = std::min<std::int64_t>(frames, std::int64_t(m_feed->ring.size()));
            m_feed->ring.pop(std::size_t(fromRing));
            m_feed->skipFrames += frames - fromRing;
        }
    }
    m_feedWake.notify_all();
}

bool PreviewPlaybackPipeline::serveStream(SoundWriter& sound)
{
    constexpr double rate = PreviewSoundOutput::kSampleRate;
    SoundFeed& feed = *m_feed;
    std::size_t writable = m_output->writableFrames();
    const double host = m_clock.hostSeconds();
    if (writable > 0) {
        // The server's time stood still (a stall, a sink waking up): measure at once.
        if (host - sound.lastRequest > kRequestGapSeconds)
            sound.measureSoon = true;
        sound.lastRequest = host;
    }
    const bool measureDue
        = sound.measureSoon || !sound.lastMeasured || host - *sound.lastMeasured >= kMeasureIntervalSeconds;
    if (sound.playing && measureDue && m_clock.runId() == sound.current) {
        if (const std::optional<std::int64_t> heard = m_output->heardFrames(sound.current)) {
            sound.measureSoon = false;
            sound.lastMeasured = host;
            // What is heard now, had the frames written been heard one after another from
            // here: a skip or a silence written already counts at once, and is not made twice.
            const double heardSeconds = double(sound.nextSource - sound.silenceAhead - (sound.written - *heard)) / rate;
            const double ahead = heardSeconds - m_clock.now();
            m_soundAhead.store(ahead);
            if (ahead < -kSoundInStep) {
                skipSound(sound, std::llround(-ahead * rate));
                ++m_soundResyncs;
            } else if (ahead > kSoundInStep) {
                sound.silenceAhead += std::llround(ahead * rate);
                ++m_soundResyncs;
            } else {
                m_clock.steer(sound.current, ahead);
            }
        } else if (writable > 0) {
            m_output->askTiming();
        }
    }

    bool failed = false;
    bool soundDone = false;
    while (writable > 0 && !failed) {
        std::size_t count = 0;
        if (sound.silenceAhead > 0) {
            count = std::min({ writable, std::size_t(sound.silenceAhead), sound.silence.size() / 2 });
            failed = !m_output->write(sound.silence.data(), count);
            sound.silenceAhead -= std::int64_t(count);
        } else {
            std::lock_guard lock(m_feedMutex);
            if (feed.runId != sound.current) {
                feed.starved = true;
                break;
            }
            const auto [frames, available] = feed.ring.front();
            count = std::min({ writable, available, sound.scratch.size() / 2 });
            if (count == 0) {
                feed.starved = !feed.done;
                if (feed.starved && sound.uncorked)
                    ++m_soundShortfalls;
                break;
            }
            // At full gain the ring's frames go to the stream as they are, without a copy.
            const float gain = m_gain.load();
            const float* source = frames;
            if (gain != 1.0f) {
                for (std::size_t i = 0; i < count * 2; ++i)
                    sound.scratch[i] = frames[i] * gain;
                source = sound.scratch.data();
            }
            failed = !m_output->write(source, count);
            feed.ring.pop(count);
            soundDone = feed.done && feed.ring.size() == 0;
            sound.nextSource += std::int64_t(count);
        }
        sound.written += std::int64_t(count);
        writable -= count;
    }
    bool refill = false;
    {
        std::lock_guard lock(m_feedMutex);
        if (feed.runId == sound.current) {
            refill = feed.startFilling(forwardBufferFrames());
            if (!soundDone && sound.silenceAhead == 0)
                soundDone = feed.done && feed.ring.size() == 0;
        }
    }
    if (refill)
        m_feedWake.notify_all();
    m_soundUnderruns.store(m_output->underruns());
    if (failed || m_output->isFailed())
        return false;
    if (sound.playing) {
        if (!sound.uncorked) {
            m_output->setCorked(false);
            sound.uncorked = true;
        }
        if (soundDone && !sound.drained) {
            m_output->drain();
            sound.drained = true;
        }
    }
    return true;
}

void PreviewPlaybackPipeline::videoLoop()
{
    std::unique_ptr<CompositionVideoReader> reader;
    QSize readerSize(-1, -1);
    QHash<int, QSize> readerTrackSizes;
    std::deque<FrameSet> ahead;
    qint64 aheadBytes = 0;
    TrackKeys lastKeys;
    // The next read: at `nextRead` itself when the clock moved there, else just after it (where
    // a picture changes).
    double nextRead = 0;
    bool readsWhereTheClockIs = true;
    auto readFrom = [&](double seconds) {
        nextRead = seconds;
        readsWhereTheClockIs = true;
    };
    // After a read at `seconds`: the next change, never sooner than the shortest span.
    auto readNextChange = [&](double seconds) {
        nextRead = std::max(reader->shownUntil(), seconds + kShortestSetSpan);
        readsWhereTheClockIs = false;
    };
    double presentedSeconds = 0;
    bool endPosted = false;
    const int screenTrack = m_item.screenVideoTrackId;

    // The set at `readSeconds`, stamped `seconds` (none: with its newest frame's start), unless
    // it is the one before and not `always`.
    auto decode
        = [&](std::optional<double> seconds, double readSeconds, const std::shared_ptr<const FrameFilter>& filter,
              bool always, qint64* bytes) -> std::optional<FrameSet> {
        std::vector<CompositionSourceFrame> frames = reader->framesAt(readSeconds);
        TrackKeys keys = keysOf(frames);
        if (!always && keys == lastKeys)
            return std::nullopt;
        lastKeys = std::move(keys);
        ++m_decodedSets;
        FrameSet set;
        set.seconds = seconds.value_or(std::clamp(reader->shownSince(), 0.0, readSeconds));
        m_newestDecoded.store(set.seconds);
        set.frames.reserve(qsizetype(frames.size()));
        for (CompositionSourceFrame& frame : frames) {
            if (frame.trackId == screenTrack && filter && *filter) {
                try {
                    frame.image = (*filter)(frame.image, set.seconds);
                } catch (const std::exception& error) {
                    qCWarning(lcPreviewPlayback) << "Preview look failed:" << error.what();
                }
            }
            if (bytes)
                *bytes += frame.image.sizeInBytes();
            set.frames.insert(frame.trackId, std::move(frame.image));
        }
        return set;
    };
    auto setBytes = [](const FrameSet& set) {
        qint64 bytes = 0;
        for (const QImage& image : set.frames)
            bytes += image.sizeInBytes();
        return bytes;
    };

    for (;;) {
        bool seekNow = false;
        std::uint64_t seekId = 0;
        double seekSeconds = 0;
        bool moved = false;
        std::uint64_t generation = 0;
        std::shared_ptr<const FrameFilter> filter;
        QSize size;
        QHash<int, QSize> trackSizes;
        {
            std::lock_guard lock(m_mutex);
            if (m_stopping)
                break;
            if (m_seekRequested) {
                seekNow = true;
                seekId = m_seekId;
                seekSeconds = m_seekSeconds;
                m_seekRequested = false;
            }
            moved = std::exchange(m_clockMoved, false);
            generation = m_seekGeneration.load();
            filter = m_filter;
            size = m_maximumSize;
            trackSizes = m_trackMaximumSizes;
        }
        if (!reader || size != readerSize) {
            reader = std::make_unique<CompositionVideoReader>(m_item.composition, size,
                CompositionVideoDecoding { kPreviewDecoderThreads, 0, false, kOneThreadPixelRate });
            readerSize = size;
            readerTrackSizes.clear();
            lastKeys.clear();
            ahead.clear();
            aheadBytes = 0;
        }
        if (trackSizes != readerTrackSizes) {
            // The frames decoded ahead keep their size: the canvas draws any size into its box.
            for (auto track = readerTrackSizes.cbegin(); track != readerTrackSizes.cend(); ++track) {
                if (!trackSizes.contains(track.key()))
                    reader->setTrackMaximumSize(track.key(), {});
            }
            for (auto track = trackSizes.cbegin(); track != trackSizes.cend(); ++track)
                reader->setTrackMaximumSize(track.key(), track.value());
            readerTrackSizes = std::move(trackSizes);
        }
        if (seekNow) {
            ahead.clear();
            aheadBytes = 0;
            std::optional<FrameSet> set = decode(seekSeconds, seekSeconds, filter, true, nullptr);
            set->seekId = seekId;
            presentedSeconds = seekSeconds;
            present(std::move(*set));
            if (seekId != 0)
                m_post([notice = m_notices.seekPresented, seekId] { notice(seekId); });
            readNextChange(seekSeconds);
            endPosted = false;
            continue;
        }
        const double now = m_clock.now();
        const bool running = m_clock.isRunning();
        // A start or pause where the pictures already are keeps what is decoded ahead.
        if (moved && (now < presentedSeconds - 1e-6 || now > nextRead + kShortestSetSpan)) {
            ahead.clear();
            aheadBytes = 0;
            lastKeys.clear();
            readFrom(now);
        }
        if (moved)
            endPosted = false;
        if (!running) {
            endPosted = false;
        } else {
            if (!endPosted && now >= m_duration - 1e-6) {
                endPosted = true;
                m_post(m_notices.reachedEnd);
            }
            while (ahead.size() >= 2 && ahead[1].seconds <= now) {
                aheadBytes -= setBytes(ahead.front());
                ahead.pop_front();
                ++m_dropped;
            }
            if (!ahead.empty() && ahead.front().seconds <= now + kPresentEarly) {
                aheadBytes -= setBytes(ahead.front());
                presentedSeconds = ahead.front().seconds;
                present(std::move(ahead.front()));
                ahead.pop_front();
                continue;
            }
            if (ahead.empty() && nextRead < now - kFallenBehind) {
                readFrom(now);
                ++m_dropped;
            }
        }
        if (ahead.size() < kFramesAhead && aheadBytes < kBytesAhead && nextRead < m_duration) {
            qint64 bytes = 0;
            const double readSeconds = readsWhereTheClockIs ? nextRead : nextRead + kReadAfterChange;
            std::optional<FrameSet> set = decode(std::nullopt, readSeconds, filter, false, &bytes);
            readNextChange(readSeconds);
            if (set) {
                aheadBytes += bytes;
                ahead.push_back(std::move(*set));
                handAhead(ahead.back(), generation);
            }
            continue;
        }
        double waitSeconds = kVideoIdleMs / 1000.0;
        if (running && !ahead.empty())
            waitSeconds = std::clamp((ahead.front().seconds - now) / std::max(m_clock.rate(), 0.05), 0.0, waitSeconds);
        std::unique_lock lock(m_mutex);
        m_videoWake.wait_for(lock, std::chrono::microseconds(qint64(waitSeconds * 1e6)),
            [this] { return m_stopping || m_seekRequested || m_clockMoved; });
    }
}

} // namespace velotrine
