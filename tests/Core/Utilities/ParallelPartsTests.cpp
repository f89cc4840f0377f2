#include "Core/Utilities/ParallelParts.h"

#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>
#include <string>
#include <vector>

namespace velotrine {
namespace {

TEST(ParallelParts, partsCoverTheItemsInOrderWithoutGapsOrOverlap)
{
    EXPECT_EQ(parallelPartsFor(kParallelListMinimum - 1), 1);
    EXPECT_GE(parallelPartsFor(kParallelListMinimum), 1);
    for (const qsizetype count : { qsizetype(4), qsizetype(5), qsizetype(4097), qsizetype(100003) }) {
        for (int parts = 1; parts <= 4; ++parts) {
            qsizetype next = 0;
            for (int part = 0; part < parts; ++part) {
                const PartRange range = partRange(count, parts, part);
                EXPECT_EQ(range.begin, next);
                EXPECT_GE(range.end - range.begin, count / parts);
                EXPECT_LE(range.end - range.begin, count / parts + 1);
                next = range.end;
            }
            EXPECT_EQ(next, count);
        }
    }
}

// Every part runs, and the failure rethrown is that of the lowest part that failed.
TEST(ParallelParts, runsEveryPartAndRethrowsTheLowestFailure)
{
    std::vector<std::atomic<int>> runs(4);
    try {
        runInParts(4, [&](int part) {
            ++runs[std::size_t(part)];
            if (part == 1 || part == 3)
                throw std::runtime_error("part " + std::to_string(part));
        });
        ADD_FAILURE() << "no failure rethrown";
    } catch (const std::runtime_error& error) {
        EXPECT_STREQ(error.what(), "part 1");
    }
    for (const std::atomic<int>& count : runs)
        EXPECT_EQ(count.load(), 1);
    int total = 0;
    runInParts(1, [&](int part) { total += part + 1; });
    EXPECT_EQ(total, 1);
}

} // namespace
} // namespace velotrine
