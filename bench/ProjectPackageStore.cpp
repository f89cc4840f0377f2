// Save and load latency of a large project (2,000 clips, 100,000 events) through the package
// store, as the autosave (0.8 s after each edit) and opening a project run them.
#include "BenchOptions.h"
#include "LargeProject.h"

#include "Core/Persistence/ProjectPackageStore.h"
#include "Core/Utilities/NumberText.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

using namespace velotrine;

namespace {

using Clock = std::chrono::steady_clock;

double millisecondsSince(Clock::time_point begin)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - begin).count();
}

void print(const char* label, double value, const char* unit)
{
    std::printf("%s: %s %s\n", label, fixedText(value, 2).c_str(), unit);
}

double processCpuMilliseconds()
{
    rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    return (usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1e3
        + (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e3;
}

// Median and worst of `repeats` runs, and the median processor time of the process (every
// thread), which a shared machine's load does not inflate as it does the wall time.
template <typename Body> void printRuns(const char* label, int repeats, Body&& body)
{
    std::vector<double> runs;
    std::vector<double> cpu;
    repeats = bench::fullOrSmoke(repeats, 1);
    for (int i = 0; i < repeats; ++i) {
        const auto begin = Clock::now();
        const double cpuBegin = processCpuMilliseconds();
        body();
        runs.push_back(millisecondsSince(begin));
        cpu.push_back(processCpuMilliseconds() - cpuBegin);
    }
    std::sort(runs.begin(), runs.end());
    std::sort(cpu.begin(), cpu.end());
    const std::string median = std::string(label) + ", median";
    const std::string worst = std::string(label) + ", worst";
    const std::string processor = std::string(label) + ", cpu median";
    print(median.c_str(), runs[runs.size() / 2], "ms");
    print(worst.c_str(), runs.back(), "ms");
    print(processor.c_str(), cpu[cpu.size() / 2], "ms");
}

} // namespace

int main(int argc, char** argv)
{
    bench::readOptions(argc, argv);
    QCoreApplication app(argc, argv);
    bench::printLoadAverage("machine load average before");
    QTemporaryDir folder;
    VelotrineProject project = bench::largeProject();
    ProjectPackageStore store;

    QString package;
    int created = 0;
    printRuns("create package (2000 clips, 100000 events)", 5, [&] {
        const QString name = QStringLiteral("Large %1.zephyrcut").arg(created++);
        package = store.createPackage(folder.filePath(name), project).result();
    });
    std::printf("project.json size: %s MB\n",
        fixedText(QFileInfo(QDir(package).filePath(QStringLiteral("project.json"))).size() / 1e6, 2).c_str());

    int edit = 0;
    printRuns("save through the store (2000 clips, 100000 events)", 7, [&] {
        project.timeline.clips[edit % project.timeline.clips.size()].volume = 0.5 + 0.01 * (edit % 40);
        ++edit;
        store.save(project, package).waitForFinished();
    });
    // The comparison with the saved value is not part of the load's time.
    VelotrineProject loaded;
    printRuns("load through the store (2000 clips, 100000 events)", 7, [&] { loaded = store.load(package).result(); });
    if (!(loaded == project))
        std::printf("loaded project differs\n");

    // What the caller's thread pays per autosave: a copy and a queued call.
    std::vector<QFuture<void>> saves;
    const std::uint64_t writesBefore = store.writeCount();
    const auto callBegin = Clock::now();
    const int kBurst = bench::fullOrSmoke(20, 2);
    for (int i = 0; i < kBurst; ++i) {
        project.metadata.title = QStringLiteral("Edit %1").arg(i);
        saves.push_back(store.save(project, package));
    }
    print("caller's cost of one save call", millisecondsSince(callBegin) / kBurst, "ms");
    for (QFuture<void>& save : saves)
        save.waitForFinished();
    print("20 saves made back to back, all finished", millisecondsSince(callBegin), "ms");
    std::printf(
        "writes for those 20 saves: %llu\n", static_cast<unsigned long long>(store.writeCount() - writesBefore));
    bench::printLoadAverage("machine load average after");
    return 0;
}
