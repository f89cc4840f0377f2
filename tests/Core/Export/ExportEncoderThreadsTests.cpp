#include "Core/Export/ExportEncoderThreads.h"

#include <gtest/gtest.h>

using namespace velotrine;

TEST(ExportEncoderThreads, followTheProcessorsWithinTheBudgetAndTheRows)
{
    struct Case {
        int cores;
        int height;
        int encoderShare;
        ExportEncoderThreads expected;
    };
    constexpr int share = ExportMemoryBudget::kEncoderShare;
    const Case cases[] = {
        // One processor: one frame thread, and the analysis on one thread.
        { 1, 1080, share, { 1, 1 } },
        { 0, 1080, share, { 1, 1 } },
        // Two: three frame threads, which the budget holds, and no processor to spare.
        { 2, 1080, share, { 3, 1 } },
        { 3, 1080, share, { 4, 1 } },
        { 4, 1080, share, { 5, 1 } },
        { 6, 1080, share, { 5, 2 } },
        // Many: frame threads stop at the budget's five, look-ahead threads at half of them.
        { 15, 1080, share, { 5, 3 } },
        { 64, 2160, share, { 5, 3 } },
        // Small pictures keep 8 rows of macroblocks for each look-ahead thread.
        { 15, 240, share, { 5, 1 } },
        { 15, 256, share, { 5, 2 } },
        { 15, 384, share, { 5, 3 } },
        // A smaller share holds fewer frame threads; a larger one more, up to what the
        // processors use, and their look-ahead threads up to four.
        { 15, 1080, 12, { 2, 1 } },
        { 15, 1080, 25, { 6, 3 } },
        { 3, 1080, 40, { 4, 1 } },
        { 10, 1080, 40, { 8, 3 } },
        { 64, 1080, 40, { 8, 4 } },
        { 64, 480, 40, { 8, 3 } },
    };
    for (const Case& c : cases) {
        const ExportEncoderThreads threads = exportEncoderThreads(c.cores, c.height, c.encoderShare);
        EXPECT_EQ(threads.frames, c.expected.frames)
            << c.cores << " cores, " << c.height << " rows, share " << c.encoderShare;
        EXPECT_EQ(threads.lookahead, c.expected.lookahead)
            << c.cores << " cores, " << c.height << " rows, share " << c.encoderShare;
    }
}

TEST(ExportEncoderThreads, frameThreadsNeverPassTheBudgetsOnAnyMachine)
{
    for (int cores = 1; cores <= 256; ++cores) {
        const ExportEncoderThreads threads = exportEncoderThreads(cores, 2160);
        EXPECT_LE(threads.frames, ExportMemoryBudget::encoderThreads()) << cores;
        EXPECT_GE(threads.frames, 1) << cores;
        EXPECT_GE(threads.lookahead, 1) << cores;
        EXPECT_LE(threads.lookahead, threads.frames) << cores;
    }
}
