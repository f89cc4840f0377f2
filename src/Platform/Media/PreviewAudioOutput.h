#pragma once

#include <QByteArray>

#include <cstdint>
#include <memory>

namespace velotrine {

// The preview's sound output: one connection to the sound server (PulseAudio, or PipeWire's
// Pulse server) and one playback stream per run of playback (48 kHz stereo float). A run is
// made corked, filled, then uncorked; its time counts the samples heard since the run began
// (the server's interpolated timing), which makes it the player's master clock. A new run
// replaces the old one and drops what it had buffered, so a seek or a pause never plays stale
// sound.
//
// Threads: the player's audio thread makes runs and writes; any thread may read a run's time.
// libpulse callbacks run on its own loop thread.
class PreviewAudioOutput {
public:
    static constexpr int kSampleRate = 48000;
    static constexpr int kChannels = 2;

    // Connects to the default server (PULSE_SERVER honoured). Null when there is none; the
    // reason is logged once by the caller.
    static std::unique_ptr<PreviewAudioOutput> connect(QByteArray* failure = nullptr);
    ~PreviewAudioOutput();
    PreviewAudioOutput(const PreviewAudioOutput&) = delete;
    PreviewAudioOutput& operator=(const PreviewAudioOutput&) = delete;

    // Drops the current run and makes run `runId`, corked. False when the stream cannot be
    // made (the server went away).
    bool beginRun(std::uint64_t runId);
    // Drops the current run without making another.
    void endRun();
    void setCorked(bool corked);
    // Frames the stream takes now without growing its buffer beyond its target.
    std::size_t writableFrames();
    // Writes interleaved frames; false when the stream failed.
    bool write(const float* frames, std::size_t frameCount);
    // Starts playing what is buffered even below the prebuffer (the end of the sound).
    void drain();
    // Seconds of run `runId` heard so far; 0 before it plays and when another run is current.
    double playedSeconds(std::uint64_t runId);
    bool isFailed();

private:
    PreviewAudioOutput();
    struct Pulse;

    std::unique_ptr<Pulse> m_pulse;
};

} // namespace velotrine
