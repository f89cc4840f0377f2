#pragma once

#include <cstdint>
#include <functional>
#include <mutex>

namespace velotrine {

// The time of one item in the preview player, shared by its threads. Running, it is the host's
// monotonic clock from the start, so the picture never waits on a sound server whose time has
// stopped. While sound plays, the sound thread steers it towards the sound heard by running it
// a little faster or slower (at most kSoundSteerRate), so it never runs backwards nor jumps
// (the sound thread brings a sound that is further off back in step by itself). Paused, it
// holds its time.
//
// Threads: any; every member takes the one mutex. The host time source is called under it.
class PreviewPlaybackClock {
public:
    // Monotonic seconds of the host; tests give their own.
    using HostSeconds = std::function<double()>;
    static constexpr double kSoundSteerRate = 0.005;
    // The steered time aims to meet the sound this far ahead.
    static constexpr double kSoundSteerSeconds = 1.0;

    explicit PreviewPlaybackClock(HostSeconds host = {});

    double now() const;
    bool isRunning() const;
    double rate() const;
    // True while the sound of a run steers the time.
    bool followsSound() const;
    std::uint64_t runId() const;
    // The host time source's seconds.
    double hostSeconds() const;

    // Runs from `seconds` at `rate`, steered by the sound of run `runId` when it is not 0.
    void start(double seconds, double rate, std::uint64_t runId);
    // Holds at `seconds`.
    void hold(double seconds);
    // Steers the time towards the sound of run `runId`, `soundAhead` seconds ahead of it now (a
    // negative value: behind), until the next call.
    void steer(std::uint64_t runId, double soundAhead);
    // Leaves the sound (it failed, or all of it has been handed over) and goes on from the time
    // it had; with a `runId`, only while that run is the one followed.
    void leaveSound(std::uint64_t runId = 0);

private:
    double nowLocked() const;

    HostSeconds m_host;
    mutable std::mutex m_mutex;
    double m_base = 0; // guarded by m_mutex
    double m_rate = 1; // guarded by m_mutex
    bool m_running = false; // guarded by m_mutex
    std::uint64_t m_runId = 0; // guarded by m_mutex; 0: no sound steers
    double m_startHost = 0; // guarded by m_mutex
    double m_skew = 0; // guarded by m_mutex: the steering's part of the rate
};

} // namespace velotrine
