#pragma once

#include "Core/Utilities/SystemError.h"

#include <QString>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

namespace velotrine {

enum class AudioCaptureDevice {
    systemAudio, // what the desktop plays: the default output's monitor
    microphone, // the default input
};

struct AudioCaptureFormat {
    int sampleRate = 0;
    int channels = 0;

    bool operator==(const AudioCaptureFormat&) const = default;
};

// A running capture of one sound device, delivering interleaved 32-bit float samples on
// the sound system's own thread.
class AudioCaptureSource {
public:
    // `firstSampleTimeNs` is the steady-clock time (std::chrono::steady_clock) at which the
    // first of the `frames` frames was captured, as well as the sound system can tell.
    using SampleHandler
        = std::function<void(const float* interleaved, qsizetype frames, std::int64_t firstSampleTimeNs)>;
    using ErrorHandler = std::function<void(const QString& message)>;

    virtual ~AudioCaptureSource() = default;

    virtual AudioCaptureFormat format() const = 0;
    // Begins delivering; nothing captured before this call is delivered. The handlers must
    // not block and must not throw. A device that goes away is reported once through
    // `onError`; so is a sample handler that throws all the same ("The sound handler failed: "
    // and the failure), after which nothing more is delivered.
    virtual void start(SampleHandler onSamples, ErrorHandler onError) = 0;
    // Ends the capture; no handler runs after it returns. Safe to call twice.
    virtual void stop() = 0;
};

// Opens the platform's capture of `device` (PulseAudio here), ready to start. System audio
// is captured at `format` (48 kHz stereo when none is given); the microphone at the device's
// own rate with at most two channels unless `format` says otherwise. Throws SystemError
// (PulseAudio domain) when the sound server or the device is not available, and
// VelotrineError recordingFailed("Microphone format unavailable") when the device reports no
// sample rate or no channels.
std::unique_ptr<AudioCaptureSource> openAudioCapture(
    AudioCaptureDevice device, std::optional<AudioCaptureFormat> format = std::nullopt);

} // namespace velotrine
