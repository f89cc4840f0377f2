#include "Platform/Capture/CaptureThreadPriority.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace velotrine {
namespace {

// A system that grants what a case says and records what was asked of it.
struct FakeSystem {
    bool grantsRoundRobin = false;
    int niceness = 0;
    int lowestPermitted = 20;
    bool privilegedNiceness = false; // any niceness is granted, as with CAP_SYS_NICE
    std::vector<int> nicenessAsked;

    ThreadSchedulingCalls calls()
    {
        ThreadSchedulingCalls calls;
        calls.setRoundRobin = [this](int priority) {
            EXPECT_EQ(priority, kCaptureRealTimePriority);
            return grantsRoundRobin;
        };
        calls.niceness = [this] { return niceness; };
        calls.lowestPermittedNiceness = [this] { return lowestPermitted; };
        calls.setNiceness = [this](int wanted) {
            nicenessAsked.push_back(wanted);
            // The kernel's rule: lowering the niceness needs the privilege or RLIMIT_NICE.
            if (wanted < niceness && !privilegedNiceness && wanted < lowestPermitted)
                return false;
            niceness = wanted;
            return true;
        };
        return calls;
    }
};

TEST(CaptureThreadPriority, takesTheBestSchedulingTheSystemGrantsAndFallsBackWithoutFailing)
{
    struct Case {
        std::string name;
        FakeSystem system;
        CaptureThreadScheduling expected;
        int expectedNiceness;
        std::vector<int> expectedAsked;
    };
    const std::vector<Case> cases = {
        { "round-robin where permitted, the niceness untouched", { true, 0, 20, true, {} },
            CaptureThreadScheduling::realTime, 0, {} },
        { "privileged without round-robin: the capture's niceness", { false, 0, 20, true, {} },
            CaptureThreadScheduling::raisedNiceness, kCaptureThreadNiceness, { kCaptureThreadNiceness } },
        { "a generous RLIMIT_NICE reaches the capture's niceness", { false, 0, -20, false, {} },
            CaptureThreadScheduling::raisedNiceness, kCaptureThreadNiceness, { kCaptureThreadNiceness } },
        { "a small RLIMIT_NICE gives what it permits", { false, 0, -4, false, {} },
            CaptureThreadScheduling::raisedNiceness, -4, { kCaptureThreadNiceness, -4 } },
        { "no privilege and no RLIMIT_NICE: the normal priority", { false, 0, 20, false, {} },
            CaptureThreadScheduling::normal, 0, { kCaptureThreadNiceness } },
        { "a limit that permits no lower than now asks nothing more", { false, 0, 0, false, {} },
            CaptureThreadScheduling::normal, 0, { kCaptureThreadNiceness } },
        { "a thread already niced below the capture's keeps its own", { false, -15, 20, false, {} },
            CaptureThreadScheduling::raisedNiceness, -15, {} },
        { "a thread started nicer comes down as far as permitted", { false, 5, 2, false, {} },
            CaptureThreadScheduling::raisedNiceness, 2, { kCaptureThreadNiceness, 2 } },
    };
    for (Case test : cases) {
        const CaptureThreadScheduling scheduling = applyCaptureThreadScheduling(test.system.calls()).scheduling;
        EXPECT_EQ(scheduling, test.expected) << test.name;
        EXPECT_EQ(test.system.niceness, test.expectedNiceness) << test.name;
        EXPECT_EQ(test.system.nicenessAsked, test.expectedAsked) << test.name;
    }
}

} // namespace
} // namespace velotrine
