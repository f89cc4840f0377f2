#include "Platform/Media/PreviewAudioOutput.h"

#include "Platform/Capture/Pulse/Pulse.h"

#include <pulse/error.h>
#include <pulse/introspect.h>
#include <pulse/rtclock.h>
#include <pulse/sample.h>
#include <pulse/timeval.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>

namespace velotrine {

namespace {

constexpr auto kConnectTimeout = std::chrono::seconds(3);
// Total latency asked of the server: low enough that what is written after a stall is heard
// well within 100 ms, high enough that a busy machine does not starve the stream. The start
// is heard at once whatever it is (the prebuffer is small).
constexpr int kTargetLatencyMs = 60;
constexpr int kPrebufferMs = 5;
// The stream asks for data this often: each request wakes the sound thread and the server's
// loop thread, which at 10 ms cost more than decoding the sound.
constexpr int kRequestMs = 25;
// A timing older than this is not used.
constexpr pa_usec_t kFreshTimingUsec = 30 * PA_USEC_PER_MSEC;
constexpr std::size_t kFrameBytes = sizeof(float) * PreviewSoundOutput::kChannels;
// PulseAudio's null sink renders ahead in blocks as long as its inputs allow, 2 s with none; a
// stream that joins is heard only when the block under way ends. More held than this is such a
// block, not the preview's own latency.
constexpr pa_usec_t kIdleBlockUsec = 3 * kTargetLatencyMs * PA_USEC_PER_MSEC;

const pa_sample_spec kSpec { PA_SAMPLE_FLOAT32NE, PreviewAudioOutput::kSampleRate,
    std::uint8_t(PreviewAudioOutput::kChannels) };

// Holds the loop's lock, unless this runs on the loop itself: the wake-up writes from there,
// where the lock is held already (and taking it again would deadlock).
class OutputLock {
public:
    explicit OutputLock(pa_threaded_mainloop* loop)
        : m_loop(pa_threaded_mainloop_in_thread(loop) ? nullptr : loop)
    {
        if (m_loop)
            pa_threaded_mainloop_lock(m_loop);
    }
    ~OutputLock()
    {
        if (m_loop)
            pa_threaded_mainloop_unlock(m_loop);
    }
    OutputLock(const OutputLock&) = delete;
    OutputLock& operator=(const OutputLock&) = delete;

private:
    pa_threaded_mainloop* m_loop;
};

} // namespace

struct PreviewAudioOutput::Pulse {
    pulse::MainLoop loop;
    pulse::Context context;
    pulse::Stream stream; // guarded by the loop lock
    std::uint64_t runId = 0; // guarded by the loop lock
    bool failed = false; // guarded by the loop lock
    bool timingAsked = false; // guarded by the loop lock
    bool sinkLooked = false; // guarded by the loop lock: the run's sink was looked at
    bool drained = false; // guarded by the loop lock: the run's end was written
    std::atomic<std::uint64_t> underruns { 0 };
    std::function<void()> wakeUp; // set before the first run; called under the loop lock

    static void wakeFromLoop(void* self) noexcept
    {
        auto& pulse = *static_cast<Pulse*>(self);
        pa_threaded_mainloop_signal(pulse.loop.get(), 0);
        if (pulse.wakeUp) {
            try {
                pulse.wakeUp();
            } catch (...) {
            }
        }
    }

    void askTiming()
    {
        if (timingAsked || !stream)
            return;
        pa_operation* operation = pa_stream_update_timing_info(
            stream.get(),
            [](pa_stream*, int, void* self) {
                static_cast<Pulse*>(self)->timingAsked = false;
                wakeFromLoop(self);
            },
            this);
        if (operation) {
            timingAsked = true;
            pa_operation_unref(operation);
        }
    }

    // Called with the loop locked, off the loop; sleeps until a state callback signals the
    // loop or the deadline's timer does.
    template <typename Done> bool waitFor(Done done)
    {
        struct Deadline {
            pa_threaded_mainloop* loop;
            bool passed = false;
        } wait { loop.get() };
        pa_time_event* deadline = pa_context_rttime_new(
            context.get(), pa_rtclock_now() + pa_usec_t(std::chrono::microseconds(kConnectTimeout).count()),
            [](pa_mainloop_api*, pa_time_event*, const timeval*, void* self) {
                auto& reached = *static_cast<Deadline*>(self);
                reached.passed = true;
                pa_threaded_mainloop_signal(reached.loop, 0);
            },
            &wait);
        if (!deadline)
            return false;
        while (!done() && !wait.passed)
            pa_threaded_mainloop_wait(loop.get());
        const bool finished = done();
        pa_threaded_mainloop_get_api(loop.get())->time_free(deadline);
        return finished;
    }

    // A null sink in the middle of a long block would hold the preview's start for up to
    // 2 s: suspending and resuming it, which nothing can hear, starts its next block now.
    void restartIdleNullSink()
    {
        if (sinkLooked || !stream)
            return;
        sinkLooked = true;
        const std::uint32_t sink = pa_stream_get_device_index(stream.get());
        if (sink == PA_INVALID_INDEX)
            return;
        pa_operation* operation = pa_context_get_sink_info_by_index(
            context.get(), sink,
            [](pa_context* context, const pa_sink_info* info, int eol, void*) {
                if (eol != 0 || !info || !info->driver || std::strcmp(info->driver, "module-null-sink.c") != 0
                    || info->latency <= kIdleBlockUsec)
                    return;
                for (const int suspend : { 1, 0 }) {
                    if (pa_operation* step
                        = pa_context_suspend_sink_by_index(context, info->index, suspend, nullptr, nullptr))
                        pa_operation_unref(step);
                }
            },
            nullptr);
        if (operation)
            pa_operation_unref(operation);
    }

    void dropStream()
    {
        if (!stream)
            return;
        pa_stream_set_state_callback(stream.get(), nullptr, nullptr);
        pa_stream_set_write_callback(stream.get(), nullptr, nullptr);
        pa_stream_set_underflow_callback(stream.get(), nullptr, nullptr);
        pa_stream_disconnect(stream.get());
        stream.reset();
    }
};

PreviewAudioOutput::PreviewAudioOutput()
    : m_pulse(std::make_unique<Pulse>())
{
}

std::unique_ptr<PreviewAudioOutput> PreviewAudioOutput::connect(QByteArray* failure)
{
    auto fail = [failure](const char* what, int code) -> std::unique_ptr<PreviewAudioOutput> {
        if (failure)
            *failure = QByteArray(what) + ": " + pa_strerror(code);
        return nullptr;
    };
    std::unique_ptr<PreviewAudioOutput> output(new PreviewAudioOutput());
    Pulse& p = *output->m_pulse;
    p.loop.reset(pa_threaded_mainloop_new());
    if (!p.loop)
        return fail("no sound loop", PA_ERR_INTERNAL);
    p.context.reset(pa_context_new(pa_threaded_mainloop_get_api(p.loop.get()), "Zephyrcut preview"));
    if (!p.context)
        return fail("no sound context", PA_ERR_INTERNAL);
    // A server that goes away wakes the sound thread, which then finds the output failed.
    pa_context_set_state_callback(
        p.context.get(), [](pa_context*, void* self) { Pulse::wakeFromLoop(self); }, &p);
    if (pa_threaded_mainloop_start(p.loop.get()) < 0)
        return fail("cannot start the sound loop", PA_ERR_INTERNAL);
    pulse::LoopLock lock(p.loop.get());
    if (pa_context_connect(p.context.get(), nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0)
        return fail("cannot connect to the sound server", pa_context_errno(p.context.get()));
    bool good = true;
    const bool ready = p.waitFor([&] {
        const pa_context_state_t state = pa_context_get_state(p.context.get());
        good = PA_CONTEXT_IS_GOOD(state);
        return !good || state == PA_CONTEXT_READY;
    });
    if (!ready || !good) {
        const int code = ready ? pa_context_errno(p.context.get()) : PA_ERR_TIMEOUT;
        pa_context_set_state_callback(p.context.get(), nullptr, nullptr);
        return fail("cannot connect to the sound server", code);
    }
    return output;
}

void PreviewAudioOutput::setWakeUp(std::function<void()> wakeUp)
{
    OutputLock lock(m_pulse->loop.get());
    m_pulse->wakeUp = std::move(wakeUp);
}

PreviewAudioOutput::~PreviewAudioOutput()
{
    if (!m_pulse->loop)
        return;
    {
        pulse::LoopLock lock(m_pulse->loop.get());
        m_pulse->dropStream();
        if (m_pulse->context) {
            pa_context_set_state_callback(m_pulse->context.get(), nullptr, nullptr);
            m_pulse->context.reset();
        }
    }
    m_pulse->loop.reset();
}

bool PreviewAudioOutput::beginRun(std::uint64_t runId)
{
    Pulse& p = *m_pulse;
    pulse::LoopLock lock(p.loop.get()); // never on the loop: it waits for the loop's answer
    p.dropStream();
    p.runId = runId;
    if (p.failed)
        return false;
    p.stream.reset(pa_stream_new(p.context.get(), "Preview", &kSpec, nullptr));
    if (!p.stream) {
        p.failed = true;
        return false;
    }
    p.timingAsked = false;
    p.sinkLooked = false;
    p.drained = false;
    pa_stream_set_state_callback(
        p.stream.get(), [](pa_stream*, void* self) { Pulse::wakeFromLoop(self); }, &p);
    pa_stream_set_write_callback(
        p.stream.get(), [](pa_stream*, std::size_t, void* self) { Pulse::wakeFromLoop(self); }, &p);
    pa_stream_set_underflow_callback(
        p.stream.get(),
        [](pa_stream*, void* self) {
            auto& pulse = *static_cast<Pulse*>(self);
            if (!pulse.drained)
                ++pulse.underruns;
        },
        &p);
    pa_buffer_attr attributes {};
    attributes.maxlength = std::uint32_t(-1);
    attributes.tlength = std::uint32_t(pa_usec_to_bytes(kTargetLatencyMs * PA_USEC_PER_MSEC, &kSpec));
    attributes.prebuf = std::uint32_t(pa_usec_to_bytes(kPrebufferMs * PA_USEC_PER_MSEC, &kSpec));
    attributes.minreq = std::uint32_t(pa_usec_to_bytes(kRequestMs * PA_USEC_PER_MSEC, &kSpec));
    attributes.fragsize = std::uint32_t(-1);
    const auto flags = pa_stream_flags_t(PA_STREAM_START_CORKED | PA_STREAM_ADJUST_LATENCY);
    if (pa_stream_connect_playback(p.stream.get(), nullptr, &attributes, flags, nullptr, nullptr) < 0) {
        p.dropStream();
        p.failed = true;
        return false;
    }
    bool good = true;
    const bool ready = p.waitFor([&] {
        const pa_stream_state_t state = pa_stream_get_state(p.stream.get());
        good = PA_STREAM_IS_GOOD(state);
        return !good || state == PA_STREAM_READY;
    });
    if (!ready || !good) {
        p.dropStream();
        p.failed = true;
        return false;
    }
    return true;
}

void PreviewAudioOutput::endRun()
{
    OutputLock lock(m_pulse->loop.get());
    m_pulse->dropStream();
    m_pulse->runId = 0;
}

void PreviewAudioOutput::setCorked(bool corked)
{
    OutputLock lock(m_pulse->loop.get());
    if (m_pulse->stream && pa_stream_is_corked(m_pulse->stream.get()) != int(corked)) {
        if (pa_operation* operation = pa_stream_cork(m_pulse->stream.get(), corked ? 1 : 0, nullptr, nullptr))
            pa_operation_unref(operation);
        if (!corked)
            m_pulse->restartIdleNullSink();
    }
}

std::size_t PreviewAudioOutput::writableFrames()
{
    OutputLock lock(m_pulse->loop.get());
    if (!m_pulse->stream || pa_stream_get_state(m_pulse->stream.get()) != PA_STREAM_READY)
        return 0;
    const std::size_t bytes = pa_stream_writable_size(m_pulse->stream.get());
    if (bytes == std::size_t(-1))
        return 0;
    return bytes / kFrameBytes;
}

bool PreviewAudioOutput::write(const float* frames, std::size_t frameCount)
{
    OutputLock lock(m_pulse->loop.get());
    if (!m_pulse->stream || pa_stream_get_state(m_pulse->stream.get()) != PA_STREAM_READY) {
        m_pulse->failed = true;
        return false;
    }
    if (pa_stream_write(m_pulse->stream.get(), frames, frameCount * kFrameBytes, nullptr, 0, PA_SEEK_RELATIVE) < 0) {
        m_pulse->failed = true;
        return false;
    }
    return true;
}

void PreviewAudioOutput::drain()
{
    OutputLock lock(m_pulse->loop.get());
    m_pulse->drained = true;
    if (m_pulse->stream) {
        if (pa_operation* operation = pa_stream_trigger(m_pulse->stream.get(), nullptr, nullptr))
            pa_operation_unref(operation);
    }
}

std::optional<std::int64_t> PreviewAudioOutput::heardFrames(std::uint64_t runId)
{
    Pulse& p = *m_pulse;
    OutputLock lock(p.loop.get());
    if (!p.stream || p.runId != runId || pa_stream_get_state(p.stream.get()) != PA_STREAM_READY)
        return std::nullopt;
    const pa_timing_info* timing = pa_stream_get_timing_info(p.stream.get());
    if (!timing)
        return std::nullopt;
    const pa_usec_t age = pa_timeval_age(&timing->timestamp);
    if (age > kFreshTimingUsec || timing->read_index_corrupt || timing->write_index_corrupt)
        return std::nullopt;
    // What the sink has taken, less what it still holds, plus the time since, while it plays;
    // never more than was written.
    const double rate = kSampleRate / 1e6;
    double heard = double(timing->read_index) / kFrameBytes - double(timing->sink_usec) * rate;
    if (timing->playing)
        heard += double(age + timing->transport_usec) * rate;
    heard = std::clamp(heard, 0.0, double(timing->write_index) / kFrameBytes);
    return std::int64_t(heard);
}

void PreviewAudioOutput::askTiming()
{
    OutputLock lock(m_pulse->loop.get());
    m_pulse->askTiming();
}

std::uint64_t PreviewAudioOutput::underruns() { return m_pulse->underruns.load(); }

bool PreviewAudioOutput::isFailed()
{
    OutputLock lock(m_pulse->loop.get());
    if (m_pulse->stream && !PA_STREAM_IS_GOOD(pa_stream_get_state(m_pulse->stream.get())))
        m_pulse->failed = true;
    if (!PA_CONTEXT_IS_GOOD(pa_context_get_state(m_pulse->context.get())))
        m_pulse->failed = true;
    return m_pulse->failed;
}

} // namespace velotrine
