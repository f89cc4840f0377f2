#pragma once

#include <array>
#include <cstddef>
#include <optional>

namespace velotrine {

// Chooses the picture time of each playing tick of the stage.
//
// Why: the ticks come from a timer and wake a few milliseconds late, by a different amount
// each time. When they come at the video's frame rate (or a whole multiple of it), the clock
// read at a tick lands sometimes just before and sometimes just after a frame boundary, so two
// ticks show one frame and the next skips one. Like a player locked to its display, the pacer
// then puts the pictures on a lattice of one tick period, starting at the clock's time of the
// first tick: each tick moves on by the ticks it took (one, or as many as a stall missed), so
// the pictures keep their cadence however the ticks jitter. The clock (the sound's, steered)
// stays the master: the lattice's drift from it, smoothed over a few ticks so that jitter
// does not count, is held within half a tick period (at most half a frame) by holding one
// picture a tick longer or skipping one, and a clock that jumps (a seek, a loop) starts the
// lattice afresh. At other rates, before the tick rate is known, and after a reset, the
// picture time is the clock's.
//
// The tick rate is measured from the ticks' host times (the mean of the last intervals, those
// far from their median left out: a stall, a double wake-up), so a ticker of any rate, or a
// caller that ticks by hand, is paced alike.
//
// A tick whose ticker knows when it was due (its place in the ticker's schedule) counts at that
// time, with the clock as it read then: a late wake-up, as the first ticks of a play often are
// after the work of starting it, then shows the frame of its own turn, not the next tick's,
// from the first tick on and never ahead of the clock (nor behind it by more than a tenth of a
// second). An early one counts when it runs.
//
// Threads: any, one at a time (a value type).
class FramePacer {
public:
    // How close the tick rate must be to a whole multiple of the frame rate (relative).
    static constexpr double kRateTolerance = 0.03;
    static constexpr std::size_t kMeasuredIntervals = 30;
    // Intervals measured before the rate counts.
    static constexpr std::size_t kIntervalsBeforeLocking = 5;

    // The picture time of a playing tick at `hostSeconds` whose clock reads `clockSeconds` and
    // runs at `clockRate`, for video at `frameRate` frames a second; `lateSeconds`: how long
    // after its due time the tick runs, when the ticker knows.
    double pace(double hostSeconds, double clockSeconds, double frameRate,
        std::optional<double> lateSeconds = std::nullopt, double clockRate = 1);
    // Forgets the lattice and the measured rate: when playback stops, so the next run starts
    // from its own clock.
    void reset();

    // The ticks per frame the last tick was locked to (0: not locked).
    int ticksPerFrame() const { return m_ticksPerFrame; }

private:
    // The measured tick period, none before there are enough intervals.
    std::optional<double> tickPeriod() const;

    std::array<double, kMeasuredIntervals> m_intervals {};
    std::size_t m_intervalCount = 0;
    std::size_t m_nextInterval = 0;
    std::optional<double> m_lastHost;
    // The lattice: its origin, its step and the index of the last tick's point.
    std::optional<double> m_origin;
    double m_step = 0;
    long long m_index = 0;
    int m_ticksPerFrame = 0;
    // The pictures less the clock, smoothed over the last ticks.
    double m_drift = 0;
};

} // namespace velotrine
