// The asset library over 2,000 catalogued files: a sync that finds one new file (its time and
// the number of probes it made, which must be 1), and the load and save of the catalogue.
// One figure per line.
#include "Services/AssetLibraryStore.h"
#include "BenchOptions.h"
#include "Core/Media/AssetLibraryCatalog.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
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

void touch(const QString& path)
{
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    file.write("x");
}

template <typename Future> void await(Future& future)
{
    while (!future.isFinished())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
}

} // namespace

int main(int argc, char** argv)
{
    bench::readOptions(argc, argv);
    QCoreApplication app(argc, argv);
    QTemporaryDir work;
    const QString root = work.filePath(QStringLiteral("Library"));
    const int kEntries = bench::fullOrSmoke(2000, 2);
    QList<AssetLibraryItem> items;
    const QDateTime now = QDateTime::currentDateTimeUtc();
    for (int i = 0; i < kEntries; ++i) {
        const QString folder = i % 2 ? QStringLiteral("SFX") : QStringLiteral("Music");
        const QString relative = QStringLiteral("Files/%1/sound-%2.wav").arg(folder).arg(i);
        QDir().mkpath(root + QStringLiteral("/Files/") + folder);
        touch(root + u'/' + relative);
        AssetLibraryItem item;
        item.id = QUuid::createUuid();
        item.displayName = QStringLiteral("sound %1").arg(i);
        item.category = i % 2 ? AssetLibraryCategory::sfx : AssetLibraryCategory::music;
        item.relativePath = relative;
        item.duration = MediaTime(1.25);
        item.byteCount = 1;
        item.createdAt = now.addSecs(-i);
        items.append(item);
    }
    QFile catalogue(root + QStringLiteral("/catalog.json"));
    catalogue.open(QIODevice::WriteOnly);
    catalogue.write(AssetLibraryCatalog::encode(items));
    catalogue.close();

    const QByteArray text = AssetLibraryCatalog::encode(items);
    auto start = Clock::now();
    const auto decoded = AssetLibraryCatalog::decode(text);
    const double decodeMs = elapsedMs(start);

    std::atomic<int> probes { 0 };
    start = Clock::now();
    AssetLibraryStore store(root, [&](const QString&, MediaImportService::Kind) {
        ++probes;
        return MediaImportService::MediaMeasurement { 2.0, std::nullopt, std::nullopt };
    });
    const double loadMs = elapsedMs(start);

    touch(root + QStringLiteral("/Files/SFX/new.wav"));
    start = Clock::now();
    auto sync = store.syncFromDisk();
    await(sync);
    const double syncMs = elapsedMs(start);

    start = Clock::now();
    store.save();
    const double saveMs = elapsedMs(start);

    std::printf("catalogue entries: %lld\n", static_cast<long long>(store.items().size()));
    std::printf("sync of 2000 catalogued files plus one new: %.2f ms (target < 150)\n", syncMs);
    std::printf("probes made by that sync: %d (must be 1)\n", probes.load());
    std::printf("load of a 2000-entry catalogue: %.2f ms (target < 30)\n", loadMs);
    std::printf("save of a 2000-entry catalogue: %.2f ms (target < 30)\n", saveMs);
    std::printf(
        "decode alone of that catalogue: %.2f ms (%lld entries)\n", decodeMs, static_cast<long long>(decoded.size()));
    return probes.load() == 1 ? 0 : 1;
}
