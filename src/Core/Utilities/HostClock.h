#pragma once

#include <functional>

namespace velotrine {

// The one monotonic time source of the preview, in seconds (std::chrono::steady_clock). Every
// interval, throttle and guard of the playhead clock, the transport and the loader reads it,
// never wall-clock dates, so tests can replace it and check thresholds exactly.
namespace HostClock {

// Seconds since an arbitrary fixed point. Any thread.
double now();

// Replaces the source until the returned guard goes out of scope (tests). Set it before any
// other thread reads the clock and keep the source alive meanwhile.
class Override {
public:
    explicit Override(std::function<double()> source);
    ~Override();
    Override(const Override&) = delete;
    Override& operator=(const Override&) = delete;

private:
    std::function<double()> m_source;
};

} // namespace HostClock

} // namespace velotrine
