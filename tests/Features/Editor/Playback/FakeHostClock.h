#pragma once

#include "Core/Utilities/HostClock.h"

namespace velotrine::test {

// Host time that moves only when the test moves it.
class FakeHostClock {
public:
    explicit FakeHostClock(double start = 100.0)
        : m_now(start)
        , m_override([this] { return m_now; })
    {
    }
    double now() const { return m_now; }
    void set(double seconds) { m_now = seconds; }
    void advance(double seconds) { m_now += seconds; }

private:
    double m_now;
    HostClock::Override m_override;
};

} // namespace velotrine::test
