// The setup panel's and the Settings window's work on the main thread:
//   - one permission snapshot (the panel takes one every 1.2 s) under a private Xvfb and the
//     sound server the tests use: the mean and the worst of 50;
//   - measuring the open project's caches and clearing every project's, over 200 packages of
//     10,000 cache files in all: the time of each and the main thread's longest stall while it
//     runs (the largest gap of a 1-ms timer).

#include "BenchOptions.h"
#include "Core/Utilities/UserDefaults.h"
#include "Features/Settings/SettingsCacheMaintenance.h"
#include "Platform/Permissions/LinuxPermissionSystem.h"
#include "Services/PermissionService.h"

#include "BenchAppState.h"
#include "BenchXvfb.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QThreadPool>
#include <QTimer>
#include <QtConcurrent>

#include <algorithm>
#include <chrono>
#include <cstdio>

using namespace velotrine;

namespace {

// The snapshots timed, the packages of the projects folder and the cache files of each.
int snapshotCount() { return bench::fullOrSmoke(50, 1); }
int packageCount() { return bench::fullOrSmoke(200, 2); }
int filesPerPackage() { return bench::fullOrSmoke(50, 2); }

void benchSnapshot()
{
    bench::Server server;
    if (!server.start(QSize(1280, 720))) {
        std::puts("snapshot: skipped (no Xvfb)");
        return;
    }
    qputenv("DISPLAY", server.display);
    QTemporaryDir scratch;
    UserDefaults defaults(scratch.filePath(QStringLiteral("defaults.json")));
    LinuxPermissionSystem system;
    PermissionService service(
        system, defaults, [](std::chrono::milliseconds) {}, QString());
    double total = 0;
    double worst = 0;
    for (int round = 0; round < snapshotCount(); ++round) {
        QElapsedTimer timer;
        timer.start();
        const PermissionService::Snapshot snapshot = service.snapshot();
        const double ms = double(timer.nsecsElapsed()) / 1e6;
        total += ms;
        worst = std::max(worst, ms);
        if (round == 0)
            std::printf("snapshot: screen %d microphone %d camera %d accessibility %d\n", snapshot.screenRecording,
                snapshot.microphone, snapshot.camera, snapshot.accessibility);
    }
    std::printf("snapshot mean: %.2f ms\n", total / snapshotCount());
    std::printf("snapshot worst: %.2f ms\n", worst);
}

// Runs `start` and the event loop until `done`, with a 1-ms timer watching the main thread.
void timeWithStall(const char* label, const std::function<void()>& start, const std::function<bool()>& done)
{
    QElapsedTimer total;
    QElapsedTimer sinceTick;
    qint64 longestGapNs = 0;
    QTimer ticker;
    ticker.setTimerType(Qt::PreciseTimer);
    QObject::connect(&ticker, &QTimer::timeout, [&] {
        longestGapNs = std::max(longestGapNs, sinceTick.nsecsElapsed());
        sinceTick.restart();
    });
    ticker.start(1);
    total.start();
    sinceTick.start();
    start();
    while (!done())
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 5);
    longestGapNs = std::max(longestGapNs, sinceTick.nsecsElapsed());
    std::printf("%s: %.1f ms\n", label, double(total.nsecsElapsed()) / 1e6);
    std::printf("%s main-thread stall: %.2f ms\n", label, double(longestGapNs) / 1e6);
}

void benchCaches()
{
    bench::BenchAppState app;
    for (int package = 0; package < packageCount(); ++package) {
        const QString path
            = QDir(app.projects)
                  .filePath(QStringLiteral("Group %1/Project %2.zephyrcut").arg(package % 10).arg(package));
        QDir().mkpath(path + QStringLiteral("/Cache/Timeline/Filmstrips"));
        QDir().mkpath(path + QStringLiteral("/Proxies"));
        for (int file = 0; file < filesPerPackage(); ++file) {
            QFile cache(path
                + (file % 5 == 0 ? QStringLiteral("/Proxies/p%1.mov")
                                 : QStringLiteral("/Cache/Timeline/Filmstrips/f%1.bin"))
                      .arg(file));
            if (cache.open(QIODevice::WriteOnly))
                cache.write(QByteArray(256, 'c'));
        }
    }
    SettingsCacheMaintenance caches(*app.state, [&app] { return app.projects; });
    // The walk of every package as the window's worker runs it, with the main thread watched.
    QThreadPool pool;
    pool.setThreadPriority(QThread::LowPriority);
    QFuture<std::int64_t> measured;
    timeWithStall(
        "measure 200 packages",
        [&] {
            measured = QtConcurrent::run(&pool, [projects = app.projects] {
                std::int64_t total = 0;
                for (int package = 0; package < packageCount(); ++package)
                    total += SettingsCacheMaintenance::measurePackage(QDir(projects).filePath(
                        QStringLiteral("Group %1/Project %2.zephyrcut").arg(package % 10).arg(package)));
                return total;
            });
        },
        [&] { return measured.isFinished(); });
    std::printf("measured: %lld bytes\n", static_cast<long long>(measured.result()));
    bool finished = false;
    QObject::connect(&caches, &SettingsCacheMaintenance::idle, [&finished] { finished = true; });
    timeWithStall(
        "clear all caches", [&caches] { caches.clearAll(); }, [&finished] { return finished; });
}

} // namespace

int main(int argc, char** argv)
{
    bench::readOptions(argc, argv);
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    benchSnapshot();
    benchCaches();
    return 0;
}
