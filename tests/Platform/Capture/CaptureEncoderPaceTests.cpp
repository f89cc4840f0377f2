#include "Platform/Capture/CaptureEncoderPace.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace velotrine {
namespace {

using Step = CaptureEncoderPace::Step;

// A run of `count` frames that each leave `waiting` frames behind them.
struct QueueRun {
    int waiting;
    int count;
};

struct PaceCase {
    std::string name;
    int queueLimit;
    int rungCount;
    std::vector<QueueRun> runs;
    int expectedRung;
    std::vector<Step> expectedSteps; // every step other than stay, in order
};

std::vector<QueueRun> settle() { return { { 0, CaptureEncoderPace::kSettleFrames } }; }

std::vector<QueueRun> joined(std::initializer_list<std::vector<QueueRun>> parts)
{
    std::vector<QueueRun> all;
    for (const std::vector<QueueRun>& part : parts)
        all.insert(all.end(), part.begin(), part.end());
    return all;
}

constexpr int kBehind = CaptureEncoderPace::kBehindFrames;
constexpr int kCaughtUp = CaptureEncoderPace::kCaughtUpFrames;

TEST(CaptureEncoderPace, stepsOnTheQueueDepthWithHysteresis)
{
    const std::vector<PaceCase> cases = {
        { "an empty queue keeps the asked setting", 4, 3, { { 0, 1000 } }, 0, {} },
        { "a queue a quarter full never steps", 4, 3, { { 1, 1000 } }, 0, {} },
        { "half full once or twice is a hiccup", 4, 3, { { 2, kBehind - 1 }, { 0, 1 }, { 2, kBehind - 1 } }, 0, {} },
        { "half full for a run steps faster", 4, 3, { { 2, kBehind } }, 1, { Step::faster } },
        { "a full queue steps at once", 4, 3, { { 3, 1 } }, 1, { Step::faster } },
        { "a deeper queue judges by its own half", 6, 3, { { 2, 1000 } }, 0, {} },
        { "a deeper queue full but one place", 6, 3, { { 5, 1 } }, 1, { Step::faster } },
        { "after a step it settles before judging again", 4, 3, { { 3, 1 + CaptureEncoderPace::kSettleFrames } }, 1,
            { Step::faster } },
        { "still full after settling steps again", 4, 3, { { 3, 2 + CaptureEncoderPace::kSettleFrames } }, 2,
            { Step::faster, Step::faster } },
        { "no rung past the fastest", 4, 3, { { 3, 500 } }, 2, { Step::faster, Step::faster } },
        { "one setting never steps", 4, 1, { { 3, 500 } }, 0, {} },
        { "caught up for long steps back", 4, 3, joined({ { { 3, 1 } }, settle(), { { 0, kCaughtUp } } }), 0,
            { Step::faster, Step::slower } },
        { "caught up not quite long enough stays fast", 4, 3,
            joined({ { { 3, 1 } }, settle(), { { 0, kCaughtUp - 1 } } }), 1, { Step::faster } },
        { "one waiting frame restarts the wait to step back", 4, 3,
            joined({ { { 3, 1 } }, settle(), { { 0, kCaughtUp - 1 }, { 1, 1 }, { 0, kCaughtUp - 1 } } }), 1,
            { Step::faster } },
        { "a quarter-full queue neither steps back nor on", 4, 3, joined({ { { 3, 1 } }, settle(), { { 1, 1000 } } }),
            1, { Step::faster } },
        { "back from the fastest one rung at a time", 4, 3,
            joined({ { { 3, 1 } }, settle(), { { 3, 1 } }, settle(), { { 0, kCaughtUp } }, settle(),
                { { 0, kCaughtUp - 1 } } }),
            1, { Step::faster, Step::faster, Step::slower } },
        { "never slower than the asked setting", 4, 3, { { 0, 10 * kCaughtUp } }, 0, {} },
    };
    for (const PaceCase& test : cases) {
        CaptureEncoderPace pace(test.queueLimit, test.rungCount);
        std::vector<Step> steps;
        for (const QueueRun& run : test.runs) {
            for (int frame = 0; frame < run.count; ++frame) {
                const Step step = pace.observe(run.waiting);
                if (step != Step::stay)
                    steps.push_back(step);
            }
        }
        EXPECT_EQ(pace.rung(), test.expectedRung) << test.name;
        EXPECT_EQ(steps, test.expectedSteps) << test.name;
        int faster = 0;
        for (Step step : steps)
            faster += step == Step::faster ? 1 : 0;
        EXPECT_EQ(pace.fasterSteps(), faster) << test.name;
    }
}

} // namespace
} // namespace velotrine
