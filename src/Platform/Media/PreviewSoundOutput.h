#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>

namespace velotrine {

// Where the preview's sound goes: one playback stream per run of playback, 48 kHz stereo float.
// A run is made corked, filled, then uncorked; a new run replaces the old one and drops what it
// had buffered, so a seek or a pause never plays stale sound. PreviewAudioOutput is the sound
// server's; tests use a fake that stalls or goes away on cue.
//
// Threads: the player's sound thread makes runs, writes and reads the time heard. The wake-up
// runs on the output's own thread (or the caller's, for a fake) whenever the stream asks for
// data, a fresh timing arrives or the output fails; it must return at once. From the wake-up,
// every call but beginRun may be made on that thread, so the data asked for is written there
// without waking another thread. The wake-up never runs inside one of the output's own calls
// (a timing asked for arrives later, as its own wake-up).
class PreviewSoundOutput {
public:
    static constexpr int kSampleRate = 48000;
    static constexpr int kChannels = 2;

    virtual ~PreviewSoundOutput() = default;

    // Set once, before the first run.
    virtual void setWakeUp(std::function<void()> wakeUp) = 0;
    // Drops the current run and makes run `runId`, corked. False when the stream cannot be
    // made (the server went away).
    virtual bool beginRun(std::uint64_t runId) = 0;
    // Drops the current run without making another.
    virtual void endRun() = 0;
    virtual void setCorked(bool corked) = 0;
    // Frames the stream takes now without growing its buffer beyond its target.
    virtual std::size_t writableFrames() = 0;
    // Writes interleaved frames; false when the stream failed.
    virtual bool write(const float* frames, std::size_t frameCount) = 0;
    // Starts playing what is buffered even below the prebuffer (the end of the sound).
    virtual void drain() = 0;
    // Frames of run `runId` heard so far, from a timing no older than a few milliseconds;
    // nothing when there is none that fresh or another run is current.
    virtual std::optional<std::int64_t> heardFrames(std::uint64_t runId) = 0;
    // Asks for a fresh timing of the current run; its arrival wakes the caller.
    virtual void askTiming() = 0;
    // Times a run's stream ran dry before its end was written, since the output was made.
    virtual std::uint64_t underruns() = 0;
    virtual bool isFailed() = 0;
};

} // namespace velotrine
