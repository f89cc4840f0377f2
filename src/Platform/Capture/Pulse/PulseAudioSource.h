#pragma once

#include "Platform/Capture/AudioCaptureSource.h"
#include "Platform/Capture/Pulse/Pulse.h"

#include <QByteArray>

#include <pulse/introspect.h>

#include <functional>
#include <mutex>
#include <vector>

namespace velotrine {

// A PulseAudio record stream (also served by PipeWire's Pulse server) on a named source:
// "@DEFAULT_MONITOR@" for system audio, "@DEFAULT_SOURCE@" for the microphone. The stream is
// connected when the source is made, so the format is known and failures show there; samples
// reach the handler from start() on. Callbacks run on the main loop's thread.
//
// The microphone's "@DEFAULT_SOURCE@" is taken only when it is an input: a default that is an
// output's monitor (what the speakers play, not a voice) gives way to the first source that
// is not a monitor, the one that let the microphone count as present; with none, the
// default stays.
class PulseAudioSource final : public AudioCaptureSource {
public:
    // Throws as openAudioCapture() does. `serverName` null means the default server.
    PulseAudioSource(const QByteArray& requestedSource, const QString& streamName,
        std::optional<AudioCaptureFormat> format, bool isMicrophone, const char* serverName = nullptr);
    ~PulseAudioSource() override;

    AudioCaptureFormat format() const override { return m_format; }
    void start(SampleHandler onSamples, ErrorHandler onError) override;
    void stop() override;

private:
    void waitFor(const std::function<bool()>& done, const char* what);
    // Runs a source introspection `query` (started with the callback and its data) to its end,
    // handing each source it lists to `take`. Loop locked.
    void listSources(const std::function<pa_operation*(pa_source_info_cb_t, void*)>& query,
        const std::function<void(const pa_source_info&)>& take);
    void listSource(const QByteArray& name, const std::function<void(const pa_source_info&)>& take);
    AudioCaptureFormat deviceFormat(const QByteArray& sourceName);
    // The source a microphone stream records from (see above).
    QByteArray microphoneSource();
    void onReadable(std::size_t bytes);
    void onStreamState();
    // Loop thread: ends delivering and reports `message` once through the error handler.
    void reportFailure(const QString& message);
    [[noreturn]] void fail(const char* what);

    pulse::MainLoop m_loop;
    pulse::Context m_context;
    pulse::Stream m_stream;
    AudioCaptureFormat m_format;
    // Main loop thread (set by start() under the loop lock).
    SampleHandler m_onSamples;
    ErrorHandler m_onError;
    bool m_errorReported = false;
    // A source that reads a device reports, as its latency, how long its oldest unread sample
    // has waited. One that takes its samples from a sink as the sink mixes them (a monitor, or
    // a virtual source over one) counts the sink's lead instead: just after the sink wakes from
    // an idle block that is hundreds of milliseconds the samples never waited, and a take
    // would place its sound that much early. Such samples are as old as what waits to be read.
    bool m_latencyIsSampleAge = true;
    // The start of the last fragment delivered. A busy server's estimate can come in late and
    // then early again; a later fragment is never stamped before an earlier one.
    std::int64_t m_lastFirstNs = 0;
    std::vector<float> m_silence;
};

} // namespace velotrine
