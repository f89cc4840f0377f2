#pragma once

#include "Platform/Media/PreviewSoundOutput.h"

#include <QByteArray>

#include <memory>

namespace velotrine {

// The preview's sound output through the sound server (PulseAudio, or PipeWire's Pulse
// server): one connection and one playback stream per run. The time heard is worked out from
// the server's own timing (what the sink has read, less its latency), asked for while the stream
// asks for data, never from libpulse's interpolation: a sink that
// has not started yet (a null sink finishing its idle block) would make that run ahead and then
// hold still for as long as it ran ahead. Such a null sink, found at the start of a run, is
// suspended and resumed at once, so it starts its next block now instead of up to 2 s later.
//
// Threads: as PreviewSoundOutput. libpulse callbacks (the wake-up among them) run on its own
// loop thread, with its lock held; a call made there does not take the lock again.
class PreviewAudioOutput final : public PreviewSoundOutput {
public:
    // Connects to the default server (PULSE_SERVER honoured). Null when there is none; the
    // reason is logged once by the caller.
    static std::unique_ptr<PreviewAudioOutput> connect(QByteArray* failure = nullptr);
    ~PreviewAudioOutput() override;
    PreviewAudioOutput(const PreviewAudioOutput&) = delete;
    PreviewAudioOutput& operator=(const PreviewAudioOutput&) = delete;

    void setWakeUp(std::function<void()> wakeUp) override;
    bool beginRun(std::uint64_t runId) override;
    void endRun() override;
    void setCorked(bool corked) override;
    std::size_t writableFrames() override;
    bool write(const float* frames, std::size_t frameCount) override;
    void drain() override;
    std::optional<std::int64_t> heardFrames(std::uint64_t runId) override;
    void askTiming() override;
    std::uint64_t underruns() override;
    bool isFailed() override;

private:
    PreviewAudioOutput();
    struct Pulse;

    std::unique_ptr<Pulse> m_pulse;
};

} // namespace velotrine
