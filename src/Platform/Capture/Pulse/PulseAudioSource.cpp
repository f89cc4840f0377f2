#include "Platform/Capture/Pulse/PulseAudioSource.h"

#include "Core/Utilities/GuardedCall.h"
#include "Core/Utilities/VelotrineError.h"

#include <pulse/error.h>
#include <pulse/introspect.h>
#include <pulse/sample.h>
#include <pulse/timeval.h>

#include <algorithm>
#include <chrono>
#include <thread>

namespace velotrine {

namespace {

constexpr auto kConnectTimeout = std::chrono::seconds(5);
constexpr int kFragmentMilliseconds = 20;

std::int64_t pulseClockNowNs()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

struct DropOnExit {
    pa_stream* stream;
    ~DropOnExit() { pa_stream_drop(stream); }
};

SystemError pulseError(const QString& what, int code)
{
    return SystemError(QString::fromLatin1(SystemError::pulseAudioDomain), code,
        what + QStringLiteral(": ") + QString::fromUtf8(pa_strerror(code)));
}

} // namespace

std::unique_ptr<AudioCaptureSource> openAudioCapture(
    AudioCaptureDevice device, std::optional<AudioCaptureFormat> format)
{
    if (device == AudioCaptureDevice::systemAudio)
        return std::make_unique<PulseAudioSource>(QByteArrayLiteral("@DEFAULT_MONITOR@"),
            QStringLiteral("System audio recording"), format.value_or(AudioCaptureFormat { 48000, 2 }), false);
    return std::make_unique<PulseAudioSource>(
        QByteArrayLiteral("@DEFAULT_SOURCE@"), QStringLiteral("Microphone recording"), format, true);
}

PulseAudioSource::PulseAudioSource(const QByteArray& requestedSource, const QString& streamName,
    std::optional<AudioCaptureFormat> format, bool isMicrophone, const char* serverName)
{
    m_loop.reset(pa_threaded_mainloop_new());
    if (!m_loop)
        throw pulseError(QStringLiteral("Cannot start the sound connection"), PA_ERR_INTERNAL);
    m_context.reset(pa_context_new(pa_threaded_mainloop_get_api(m_loop.get()), "Zephyrcut"));
    if (!m_context) {
        m_loop.reset();
        throw pulseError(QStringLiteral("Cannot start the sound connection"), PA_ERR_INTERNAL);
    }
    try {
        pa_context_set_state_callback(
            m_context.get(),
            [](pa_context*, void* loop) { pa_threaded_mainloop_signal(static_cast<pa_threaded_mainloop*>(loop), 0); },
            m_loop.get());
        if (pa_threaded_mainloop_start(m_loop.get()) < 0)
            throw pulseError(QStringLiteral("Cannot start the sound connection"), PA_ERR_INTERNAL);

        pulse::LoopLock lock(m_loop.get());
        if (pa_context_connect(m_context.get(), serverName, PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0)
            fail("Cannot connect to the sound server");
        waitFor(
            [this] {
                const pa_context_state_t state = pa_context_get_state(m_context.get());
                if (!PA_CONTEXT_IS_GOOD(state))
                    fail("Cannot connect to the sound server");
                return state == PA_CONTEXT_READY;
            },
            "Cannot connect to the sound server");

        const QByteArray sourceName = isMicrophone && requestedSource == QByteArrayLiteral("@DEFAULT_SOURCE@")
            ? microphoneSource()
            : requestedSource;
        if (format) {
            m_format = *format;
        } else {
            m_format = deviceFormat(sourceName);
            m_format.channels = std::min(m_format.channels, 2);
        }
        if (m_format.sampleRate <= 0 || m_format.channels <= 0) {
            if (isMicrophone)
                throw VelotrineError::recordingFailed(QStringLiteral("Microphone format unavailable"));
            throw pulseError(QStringLiteral("The sound device has no usable format"), PA_ERR_INVALID);
        }
        m_silence.assign(std::size_t(m_format.sampleRate / 10 * m_format.channels), 0.0f);

        const pa_sample_spec spec { PA_SAMPLE_FLOAT32NE, std::uint32_t(m_format.sampleRate),
            std::uint8_t(m_format.channels) };
        if (!pa_sample_spec_valid(&spec))
            throw pulseError(QStringLiteral("The sound format is not supported"), PA_ERR_NOTSUPPORTED);
        m_stream.reset(pa_stream_new(m_context.get(), streamName.toUtf8().constData(), &spec, nullptr));
        if (!m_stream)
            fail("Cannot open the sound device");
        // libpulse is C: nothing may unwind through it.
        pa_stream_set_state_callback(
            m_stream.get(),
            [](pa_stream*, void* self) noexcept {
                auto* source = static_cast<PulseAudioSource*>(self);
                guardedCall([source] { source->onStreamState(); },
                    [source](const QString& message) { source->reportFailure(message); });
            },
            this);
        pa_stream_set_read_callback(
            m_stream.get(),
            [](pa_stream*, std::size_t bytes, void* self) noexcept {
                auto* source = static_cast<PulseAudioSource*>(self);
                guardedCall([source, bytes] { source->onReadable(bytes); },
                    [source](const QString& message) {
                        source->reportFailure(QStringLiteral("The sound handler failed: ") + message);
                    });
            },
            this);
        pa_buffer_attr attributes {};
        attributes.maxlength = std::uint32_t(-1);
        attributes.fragsize = std::uint32_t(pa_usec_to_bytes(kFragmentMilliseconds * PA_USEC_PER_MSEC, &spec));
        // Not corked: a corked stream's latency request may not reach the device, which then
        // keeps delivering in large blocks. What arrives before start() is dropped.
        const auto flags
            = pa_stream_flags_t(PA_STREAM_ADJUST_LATENCY | PA_STREAM_AUTO_TIMING_UPDATE | PA_STREAM_INTERPOLATE_TIMING);
        if (pa_stream_connect_record(m_stream.get(), sourceName.constData(), &attributes, flags) < 0)
            fail("Cannot open the sound device");
        waitFor(
            [this] {
                const pa_stream_state_t state = pa_stream_get_state(m_stream.get());
                if (!PA_STREAM_IS_GOOD(state))
                    fail("Cannot open the sound device");
                return state == PA_STREAM_READY;
            },
            "Cannot open the sound device");
        if (const char* connected = pa_stream_get_device_name(m_stream.get()))
            listSource(QByteArray(connected),
                [this](const pa_source_info& info) { m_latencyIsSampleAge = (info.flags & PA_SOURCE_HARDWARE) != 0; });
    } catch (...) {
        stop();
        throw;
    }
}

PulseAudioSource::~PulseAudioSource() { stop(); }

void PulseAudioSource::fail(const char* what)
{
    throw pulseError(QString::fromLatin1(what), pa_context_errno(m_context.get()));
}

// Called with the loop locked; the state callbacks signal the loop, and a server that
// never answers ends the wait at the time-out.
void PulseAudioSource::waitFor(const std::function<bool()>& done, const char* what)
{
    const auto deadline = std::chrono::steady_clock::now() + kConnectTimeout;
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline)
            throw pulseError(QString::fromLatin1(what), PA_ERR_TIMEOUT);
        pa_threaded_mainloop_unlock(m_loop.get());
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
        pa_threaded_mainloop_lock(m_loop.get());
    }
}

void PulseAudioSource::listSources(const std::function<pa_operation*(pa_source_info_cb_t, void*)>& query,
    const std::function<void(const pa_source_info&)>& take)
{
    struct Listing {
        const std::function<void(const pa_source_info&)>* take;
        bool done = false;
    } listing { &take };
    pa_operation* operation = query(
        [](pa_context*, const pa_source_info* info, int endOfList, void* data) {
            auto* result = static_cast<Listing*>(data);
            if (endOfList) {
                result->done = true;
                return;
            }
            if (info)
                (*result->take)(*info);
        },
        &listing);
    if (!operation)
        fail("Cannot read the sound device");
    try {
        waitFor([&] { return listing.done; }, "Cannot read the sound device");
    } catch (...) {
        pa_operation_cancel(operation);
        pa_operation_unref(operation);
        throw;
    }
    pa_operation_unref(operation);
}

void PulseAudioSource::listSource(const QByteArray& name, const std::function<void(const pa_source_info&)>& take)
{
    listSources(
        [this, &name](pa_source_info_cb_t callback, void* data) {
            return pa_context_get_source_info_by_name(m_context.get(), name.constData(), callback, data);
        },
        take);
}

AudioCaptureFormat PulseAudioSource::deviceFormat(const QByteArray& sourceName)
{
    std::optional<AudioCaptureFormat> format;
    listSource(sourceName, [&format](const pa_source_info& info) {
        format = AudioCaptureFormat { int(info.sample_spec.rate), int(info.sample_spec.channels) };
    });
    if (!format)
        throw pulseError(QStringLiteral("No sound device ") + QString::fromUtf8(sourceName), PA_ERR_NOENTITY);
    return *format;
}

QByteArray PulseAudioSource::microphoneSource()
{
    bool defaultIsMonitor = false;
    listSource(QByteArrayLiteral("@DEFAULT_SOURCE@"), [&defaultIsMonitor](const pa_source_info& info) {
        defaultIsMonitor = info.monitor_of_sink != PA_INVALID_INDEX;
    });
    if (!defaultIsMonitor)
        return QByteArrayLiteral("@DEFAULT_SOURCE@");
    QByteArray firstInput;
    listSources([this](pa_source_info_cb_t callback,
                    void* data) { return pa_context_get_source_info_list(m_context.get(), callback, data); },
        [&firstInput](const pa_source_info& info) {
            if (firstInput.isEmpty() && info.monitor_of_sink == PA_INVALID_INDEX && info.name)
                firstInput = QByteArray(info.name);
        });
    return firstInput.isEmpty() ? QByteArrayLiteral("@DEFAULT_SOURCE@") : firstInput;
}

void PulseAudioSource::start(SampleHandler onSamples, ErrorHandler onError)
{
    if (!m_loop)
        return;
    pulse::LoopLock lock(m_loop.get());
    m_onSamples = std::move(onSamples);
    m_onError = std::move(onError);
    m_lastFirstNs = 0;
}

void PulseAudioSource::stop()
{
    if (!m_loop)
        return;
    {
        pulse::LoopLock lock(m_loop.get());
        m_onSamples = {};
        m_onError = {};
        if (m_stream) {
            pa_stream_set_read_callback(m_stream.get(), nullptr, nullptr);
            pa_stream_set_state_callback(m_stream.get(), nullptr, nullptr);
            pa_stream_disconnect(m_stream.get());
            m_stream.reset();
        }
        if (m_context) {
            pa_context_set_state_callback(m_context.get(), nullptr, nullptr);
            m_context.reset();
        }
    }
    pa_threaded_mainloop_stop(m_loop.get());
    m_loop.reset();
}

void PulseAudioSource::onReadable(std::size_t)
{
    pa_stream* stream = m_stream.get();
    const std::size_t frameBytes = sizeof(float) * std::size_t(m_format.channels);
    for (std::size_t queued = pa_stream_readable_size(stream); queued > 0 && queued != std::size_t(-1);
         queued = pa_stream_readable_size(stream)) {
        const void* data = nullptr;
        std::size_t bytes = 0;
        if (pa_stream_peek(stream, &data, &bytes) < 0)
            return;
        if (bytes == 0)
            return;
        // The fragment is dropped even when a handler fails.
        const DropOnExit drop { stream };
        const qsizetype frames = qsizetype(bytes / frameBytes);
        if (m_onSamples && frames > 0) {
            // The oldest unread sample is at least as old as what waits to be read.
            const std::int64_t read = pulseClockNowNs();
            std::int64_t first = read - std::int64_t(queued / frameBytes) * 1'000'000'000LL / m_format.sampleRate;
            // Of a device's stream the latency is the age of its oldest unread sample. The
            // server's estimate can run ahead (a negative latency), but no sample is newer
            // than the moment it is read.
            pa_usec_t latency = 0;
            int negative = 0;
            if (m_latencyIsSampleAge && pa_stream_get_latency(stream, &latency, &negative) == 0)
                first = std::min(read, read - (negative ? -1 : 1) * std::int64_t(latency) * 1000);
            first = std::max(first, m_lastFirstNs);
            m_lastFirstNs = first;
            if (data) {
                m_onSamples(static_cast<const float*>(data), frames, first);
            } else {
                // A hole in the stream: the samples it stands for are silence.
                qsizetype left = frames;
                const qsizetype chunk = qsizetype(m_silence.size()) / m_format.channels;
                while (left > 0) {
                    const qsizetype count = std::min(left, chunk);
                    m_onSamples(m_silence.data(), count, first);
                    first += count * 1'000'000'000LL / m_format.sampleRate;
                    left -= count;
                }
            }
        }
    }
}

void PulseAudioSource::onStreamState()
{
    const pa_stream_state_t state = pa_stream_get_state(m_stream.get());
    pa_threaded_mainloop_signal(m_loop.get(), 0);
    if (PA_STREAM_IS_GOOD(state))
        return;
    reportFailure(QStringLiteral("The sound device went away: ")
        + QString::fromUtf8(pa_strerror(pa_context_errno(m_context.get()))));
}

void PulseAudioSource::reportFailure(const QString& message)
{
    // The end of this capture's run: nothing more is delivered, the reason is told once.
    m_onSamples = {};
    if (m_errorReported || !m_onError)
        return;
    m_errorReported = true;
    guardedCall([&] { m_onError(message); }, {});
}

} // namespace velotrine
