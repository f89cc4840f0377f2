#include "Platform/Media/ExportHeap.h"

#include <QCoreApplication>
#include <QProcess>
#include <QProcessEnvironment>

#include <malloc.h>
#include <sys/prctl.h>

#include <gtest/gtest.h>

#include <barrier>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace velotrine {
namespace {

bool hugePagesOff() { return prctl(PR_GET_THP_DISABLE, 0, 0, 0, 0) == 1; }

// The process's arenas, each one <heap> of malloc_info's report.
int arenaCount()
{
    char* text = nullptr;
    std::size_t size = 0;
    FILE* stream = open_memstream(&text, &size);
    if (!stream)
        return -1;
    malloc_info(0, stream);
    std::fclose(stream);
    const std::string report(text, size);
    std::free(text);
    int count = 0;
    for (std::size_t at = report.find("<heap nr="); at != std::string::npos; at = report.find("<heap nr=", at + 1))
        ++count;
    return count;
}

constexpr const char* kFreshProcess = "VELOTRINE_EXPORT_HEAP_FRESH_PROCESS";

// Run by the test below in a process of its own, whose threads all start after the limit, as
// they do after main's; in a process with many threads behind it the limit may come too late.
TEST(ExportHeapFreshProcess, threadsStartedAfterTheLimitShareFourArenas)
{
    if (!qEnvironmentVariableIsSet(kFreshProcess))
        GTEST_SKIP() << "runs in a process of its own, from ExportHeap.limitsTheArenasOfThreadsStartedAfter";
    ExportHeap::limitArenas();
    // Each new thread that allocates while the others live takes an arena of its own, up to the limit.
    constexpr int kThreads = 16;
    std::barrier allocated(kThreads + 1);
    std::barrier counted(kThreads + 1);
    std::vector<std::jthread> threads;
    for (int i = 0; i < kThreads; ++i) {
        threads.emplace_back([&] {
            // Written through, or the compiler may leave out the allocation.
            char* volatile block = static_cast<char*>(std::malloc(4096));
            if (block)
                block[0] = 1;
            allocated.arrive_and_wait();
            counted.arrive_and_wait();
            std::free(block);
        });
    }
    allocated.arrive_and_wait();
    const int arenas = arenaCount();
    counted.arrive_and_wait();
    EXPECT_GE(arenas, 1);
    EXPECT_LE(arenas, 4);
}

TEST(ExportHeap, limitsTheArenasOfThreadsStartedAfter)
{
    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QString::fromLatin1(kFreshProcess), QStringLiteral("1"));
    child.setProcessEnvironment(environment);
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(QCoreApplication::applicationFilePath(), { QStringLiteral("--gtest_filter=ExportHeapFreshProcess.*") });
    ASSERT_TRUE(child.waitForFinished(120'000));
    const QByteArray output = child.readAll();
    EXPECT_EQ(child.exitCode(), 0) << output.constData();
    EXPECT_TRUE(output.contains("[  PASSED  ] 1 test.")) << output.constData();
}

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
