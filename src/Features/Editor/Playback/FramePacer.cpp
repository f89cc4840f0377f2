#include "Features/Editor/Playback/FramePacer.h"

#include <algorithm>
#include <cmath>

namespace velotrine {

namespace {

// Intervals this far from their median are not the ticker's rate: a stall of a tick or more,
// two ticks at once. The rest telescope, so the mean is the ticker's own however they jitter.
constexpr double kIntervalSpread = 0.75;
// Each tick's offset from the clock counts this much into the drift: jitter averages out over
// about as many ticks.
constexpr double kDriftSmoothing = 1.0 / 8;
// The clock is this many tick periods away from the lattice only after a jump.
constexpr double kJumpSteps = 2;
// A tick later than this has lost its turn: its picture lags the clock by no more.
constexpr double kMostLateSeconds = 0.1;

} // namespace

std::optional<double> FramePacer::tickPeriod() const
{
    if (m_intervalCount < kIntervalsBeforeLocking)
        return std::nullopt;
    std::array<double, kMeasuredIntervals> sorted = m_intervals;
    const auto end = sorted.begin() + std::ptrdiff_t(m_intervalCount);
    const auto middle = sorted.begin() + std::ptrdiff_t(m_intervalCount / 2);
    std::nth_element(sorted.begin(), middle, end);
    const double median = *middle;
    double sum = 0;
    int counted = 0;
    for (auto interval = sorted.begin(); interval != end; ++interval) {
        if (std::abs(*interval - median) <= kIntervalSpread * median) {
            sum += *interval;
            ++counted;
        }
    }
    return sum / counted;
}

double FramePacer::pace(
    double hostSeconds, double clockSeconds, double frameRate, std::optional<double> lateSeconds, double clockRate)
{
    if (lateSeconds && *lateSeconds > 0) {
        const double late = std::min(*lateSeconds, kMostLateSeconds);
        hostSeconds -= late;
        clockSeconds -= late * clockRate;
    }
    const std::optional<double> lastHost = m_lastHost;
    if (lastHost && hostSeconds > *lastHost) {
        m_intervals[m_nextInterval] = hostSeconds - *lastHost;
        m_nextInterval = (m_nextInterval + 1) % kMeasuredIntervals;
        m_intervalCount = std::min(m_intervalCount + 1, kMeasuredIntervals);
    }
    m_lastHost = hostSeconds;

    const std::optional<double> period = tickPeriod();
    int ticksPerFrame = 0;
    if (period && *period > 0 && frameRate > 0) {
        const double tickRate = 1.0 / *period;
        const double multiple = std::round(tickRate / frameRate);
        // Once locked, a rate measured a little further off keeps the lock.
        const double tolerance = kRateTolerance * (int(multiple) == m_ticksPerFrame ? 2 : 1);
        if (multiple >= 1 && std::abs(tickRate - multiple * frameRate) <= tolerance * multiple * frameRate)
            ticksPerFrame = int(multiple);
    }
    if (ticksPerFrame == 0) {
        m_ticksPerFrame = 0;
        m_origin.reset();
        return clockSeconds;
    }
    const auto startLattice = [&] {
        m_ticksPerFrame = ticksPerFrame;
        m_step = 1.0 / (ticksPerFrame * frameRate);
        m_origin = clockSeconds;
        m_index = 0;
        m_drift = 0;
        return clockSeconds;
    };
    if (!m_origin || !lastHost || ticksPerFrame != m_ticksPerFrame || 1.0 / (ticksPerFrame * frameRate) != m_step)
        return startLattice();
    // The ticks this one took by the host's time, in lattice steps (the lock holds the ticks
    // within a few per cent of them): a late tick is still one, a stall several, a second
    // wake-up at once none.
    m_index += std::max(0LL, std::llround((hostSeconds - *lastHost) / m_step));
    const double offset = *m_origin + double(m_index) * m_step - clockSeconds;
    if (std::abs(offset) > kJumpSteps * m_step)
        return startLattice();
    m_drift += (offset - m_drift) * kDriftSmoothing;
    if (m_drift > 0.5 * m_step) {
        --m_index; // held
        m_drift -= m_step;
    } else if (m_drift < -0.5 * m_step) {
        ++m_index; // skipped
        m_drift += m_step;
    }
    return *m_origin + double(m_index) * m_step;
}

void FramePacer::reset() { *this = FramePacer(); }

} // namespace velotrine
