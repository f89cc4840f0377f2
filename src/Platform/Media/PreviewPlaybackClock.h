#pragma once

#include <cstdint>
#include <functional>
#include <mutex>

namespace velotrine {

// The time of one item in the preview player, shared by its threads. While sound plays it is
// the sound heard: the time the run began at plus the seconds of that run heard so far (never
// more than the host time since the start, so a start cannot jump ahead). With
// no sound (no audio track, no sound server, a rate other than 1) it is a monotonic clock
// from the start. Paused, it holds its time.
//
// Threads: any; every member takes the one mutex.
class PreviewPlaybackClock {
public:
    // Seconds of run `runId` heard so far.
    using HeardSeconds = std::function<double(std::uint64_t runId)>;

    explicit PreviewPlaybackClock(HeardSeconds heard = {});

    double now() const;
    bool isRunning() const;
    double rate() const;
    // True while the time is the sound heard.
    bool followsSound() const;
    std::uint64_t runId() const;

    // Runs from `seconds` at `rate`: on the sound of run `runId` when it is not 0, else on the
    // monotonic clock.
    void start(double seconds, double rate, std::uint64_t runId);
    // Holds at `seconds`.
    void hold(double seconds);
    // Leaves the sound (it failed, or all of it has been handed over) and goes on monotonically
    // from the time it had; with a `runId`, only while that run is the one followed.
    void leaveSound(std::uint64_t runId = 0);

private:
    double nowLocked() const;

    HeardSeconds m_heard;
    mutable std::mutex m_mutex;
    double m_base = 0; // guarded by m_mutex
    double m_rate = 1; // guarded by m_mutex
    bool m_running = false; // guarded by m_mutex
    std::uint64_t m_runId = 0; // guarded by m_mutex; 0: monotonic
    double m_startSteady = 0; // guarded by m_mutex
};

} // namespace velotrine
