#pragma once

#include <algorithm>
#include <cstdint>
#include <optional>

namespace velotrine {

// Maps X server timestamps (milliseconds, wrapping at 2^32) onto the monitor's monotonic
// clock, so an input event is dated when it happened rather than when the main thread got
// round to reading it: presses read late in one batch must not fold into one. The offset
// between the clocks is the smallest seen (an event can arrive late, never early), and a
// mapped time never lies after the event's arrival. Pure; one thread.
class X11ServerClock {
public:
    std::int64_t toLocalNs(std::uint32_t serverMs, std::int64_t arrivalNs)
    {
        if (!m_lastServerMs)
            m_unwrappedMs = serverMs;
        else
            m_unwrappedMs += std::int32_t(serverMs - *m_lastServerMs); // steps across the wrap
        m_lastServerMs = serverMs;
        const std::int64_t serverNs = m_unwrappedMs * 1'000'000;
        const std::int64_t offset = arrivalNs - serverNs;
        if (!m_offsetNs || offset < *m_offsetNs)
            m_offsetNs = offset;
        return std::min(serverNs + *m_offsetNs, arrivalNs);
    }

    void reset()
    {
        m_lastServerMs.reset();
        m_offsetNs.reset();
        m_unwrappedMs = 0;
    }

private:
    std::optional<std::uint32_t> m_lastServerMs;
    std::optional<std::int64_t> m_offsetNs;
    std::int64_t m_unwrappedMs = 0;
};

} // namespace velotrine
