// Upkeep of a healthy package with 5,000 catalogued files: one reconcile and each of the four
// recovery steps (no probes on either road), and the inotify watch count of a bin of 200
// sub-folders. One figure per line.
#include "BenchOptions.h"
#include "Core/Media/MediaProbe.h"
#include "Core/Media/PackageMediaReconcile.h"
#include "Core/Media/ProjectMediaRecovery.h"
#include "Core/Utilities/Uuid.h"
#include "Platform/Desktop/DirectoryChangeWatcher.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QTemporaryDir>

#include <atomic>
#include <chrono>
#include <cstdio>

using namespace velotrine;

namespace {

using Clock = std::chrono::steady_clock;

double elapsedMs(Clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// Counts the probes: a healthy package must need none.
class CountingProbe final : public MediaProbe {
public:
    MediaAsset probe(const QString& path) const override
    {
        ++count;
        MediaAsset asset;
        asset.path = path;
        return asset;
    }
    mutable std::atomic<int> count { 0 };
};

void writeFile(const QString& path)
{
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    file.write(QByteArray(128, 'x'));
}

} // namespace

int main(int argc, char** argv)
{
    bench::readOptions(argc, argv);
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QTemporaryDir package;
    const QDir root(package.path());
    VelotrineProject project;
    for (int bin = 0, bins = bench::fullOrSmoke(50, 1); bin < bins; ++bin) {
        const QString folder = QStringLiteral("Media/Imported/Bin %1").arg(bin);
        root.mkpath(folder);
        for (int i = 0, count = bench::fullOrSmoke(100, 2); i < count; ++i) {
            const QString relative = folder + QStringLiteral("/clip %1.mov").arg(i);
            writeFile(root.filePath(relative));
            MediaReference media;
            media.id = makeUuid();
            media.relativePath = relative;
            project.media.append(media);
        }
    }
    PackageMediaJanitor::sortCatalog(project.media);
    TimelineClip clip;
    clip.mediaID = project.media.first().id;
    clip.duration = MediaTime(3);
    project.timeline.clips = { clip };

    CountingProbe probe;
    auto start = Clock::now();
    const PackageMediaJanitor::ReconcileResult result = PackageMediaJanitor::reconcile(project, package.path(), probe);
    const double reconcileMs = elapsedMs(start);

    VelotrineProject repaired = project;
    start = Clock::now();
    const bool fixed = ProjectMediaRecovery::fixCatalogPaths(repaired, package.path());
    const double fixMs = elapsedMs(start);
    start = Clock::now();
    const bool registered = ProjectMediaRecovery::registerDiscoveredMedia(repaired, package.path(), &probe);
    const double registerMs = elapsedMs(start);
    start = Clock::now();
    const bool relinked = ProjectMediaRecovery::relinkTimelineMedia(repaired, package.path());
    const double relinkMs = elapsedMs(start);
    start = Clock::now();
    const bool rebuilt = ProjectMediaRecovery::rebuildEmptyTimelineIfNeeded(repaired, package.path());
    const double rebuildMs = elapsedMs(start);

    QTemporaryDir bin;
    for (int i = 0, count = bench::fullOrSmoke(200, 2); i < count; ++i)
        QDir(bin.path()).mkpath(QStringLiteral("Media/Imported/Folder %1").arg(i));
    DirectoryChangeWatcher watcher;
    watcher.start({ QDir(bin.path()).filePath(QStringLiteral("Media")) }, 0.25);

    std::printf("reconcile of 5000 entries: %.1f ms (changed %d)\n", reconcileMs, int(result.didChange));
    std::printf("recovery catalogue paths: %.1f ms (changed %d)\n", fixMs, int(fixed));
    std::printf("recovery discovered media: %.1f ms (changed %d)\n", registerMs, int(registered));
    std::printf("recovery relink: %.1f ms (changed %d)\n", relinkMs, int(relinked));
    std::printf("recovery empty timeline: %.1f ms (changed %d)\n", rebuildMs, int(rebuilt));
    std::printf("probes: %d\n", probe.count.load());
    std::printf("inotify watches for 200 sub-folders: %d watches\n", watcher.watchCount());
    return 0;
}
