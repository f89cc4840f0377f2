#include "Platform/Media/ExportHeap.h"

#include <sys/prctl.h>

#include <gtest/gtest.h>

#include <optional>

namespace velotrine {
namespace {

bool hugePagesOff() { return prctl(PR_GET_THP_DISABLE, 0, 0, 0, 0) == 1; }

TEST(ExportHeap, hugePagesStayOffWhileAnyExportHoldsThemAndComeBackAfter)
{
    ASSERT_EQ(prctl(PR_SET_THP_DISABLE, 0, 0, 0, 0), 0);
    std::optional<ExportHeap::SmallPages> first;
    first.emplace();
    EXPECT_TRUE(hugePagesOff());
    {
        const ExportHeap::SmallPages second;
        EXPECT_TRUE(hugePagesOff());
    }
    EXPECT_TRUE(hugePagesOff()) << "the first export still runs";
    first.reset();
    EXPECT_FALSE(hugePagesOff()) << "the project file's buffers would lose their large pages";

    // A process started with them off keeps them off.
    ASSERT_EQ(prctl(PR_SET_THP_DISABLE, 1, 0, 0, 0), 0);
    {
        const ExportHeap::SmallPages held;
    }
    EXPECT_TRUE(hugePagesOff());
    prctl(PR_SET_THP_DISABLE, 0, 0, 0, 0);
}

} // namespace
} // namespace velotrine
