// The media bin over 5,000 media in 200 Imported folders plus recordings and generated files:
// the browse result and folder counts of the open folder after a search keystroke (the first
// use after the change, and again from the cache), one full paint of a 240×900 body with every
// tile's preview present (grid and list), the refresh of the known folders over 1,000
// directories, and the number of child widgets of the body while scrolling through the whole
// bin. One figure per line.
#include "App/AppState.h"
#include "BenchAppState.h"
#include "BenchOptions.h"
#include "BenchTiming.h"
#include "Core/EditorSettingsStore.h"
#include "Core/Media/MediaImportService.h"
#include "Features/Editor/MediaBin/ImportedFolderWalk.h"
#include "Features/Editor/MediaBin/MediaBinBodyView.h"
#include "Features/Editor/MediaBin/MediaBinController.h"
#include "Features/Editor/MediaBin/MediaBinFolders.h"
#include "Features/Editor/Shell/EditorController.h"
#include "Features/MediaPreviews/MediaBinPreviewCache.h"

#include <qcoro/qcorotask.h>

#include <QApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QScrollBar>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>

#include <fcntl.h>
#include <sys/stat.h>
#include <vector>

using namespace velotrine;

namespace {

using bench::Clock;
using bench::elapsedMs;
using bench::median;

// Previews that are ready at once: a picture for every file.
MediaBinPreviewCache::Services readyPreviews()
{
    QImage picture(96, 54, QImage::Format_ARGB32_Premultiplied);
    picture.fill(QColor(40, 120, 200));
    MediaBinPreviewCache::Services services;
    services.audioTrackCount = [](const QString&) { return QtFuture::makeReadyFuture(1); };
    services.waveform = [](const QString&, int bins) {
        WaveformGenerator::Waveform wave;
        wave.samples.assign(std::size_t(bins), 0.5f);
        wave.duration = 2.5;
        return QtFuture::makeReadyFuture(std::optional<WaveformGenerator::Waveform>(wave));
    };
    auto grab = [picture](const QString&, double, double) { return QtFuture::makeReadyFuture(picture); };
    services.grabWithGenerator = grab;
    services.grabWithReader = grab;
    services.scrubWithGenerator = grab;
    services.scrubWithReader = grab;
    services.decodeImage = [picture](const QString&, double) { return QtFuture::makeReadyFuture(picture); };
    services.ensureProxy = [](const QString&, const QString&, int) { return QtFuture::makeReadyFuture(); };
    return services;
}

} // namespace

int main(int argc, char** argv)
{
    bench::readOptions(argc, argv);
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    bench::BenchAppState bench;

    const int kMedia = bench::fullOrSmoke(5000, 20);
    const int kFolders = bench::fullOrSmoke(200, 10); // "Folder 7" among them
    VelotrineProject project;
    project.id = QUuid::createUuid();
    project.metadata.title = QStringLiteral("Bin");
    for (const char* path :
        { "Media/screen.mov", "Media/camera.mov", "Audio/microphone.m4a", "Audio/system.m4a", "Audio/clicks.caf" }) {
        MediaReference item;
        item.id = QUuid::createUuid();
        item.relativePath = QString::fromLatin1(path);
        project.media.append(item);
    }
    for (int i = 0; i < kMedia; ++i) {
        MediaReference item;
        item.id = QUuid::createUuid();
        const char* extension = i % 5 == 0 ? "png" : i % 5 == 1 ? "m4a" : "mov";
        const QString root = i % 5 == 1 ? QStringLiteral("Audio") : QStringLiteral("Media");
        item.relativePath = QStringLiteral("%1/Imported/Folder %2/clip %3.%4")
                                .arg(root)
                                .arg(i % kFolders)
                                .arg(i)
                                .arg(QLatin1String(extension));
        if (i % 5 != 0)
            item.duration = MediaTime(2.5);
        project.media.append(item);
    }
    for (int i = 0; i < 50; ++i) {
        MediaReference item;
        item.id = QUuid::createUuid();
        item.relativePath = i % 2 ? QStringLiteral("Media/Freeze/freeze-%1.png").arg(i)
                                  : QStringLiteral("Audio/Generated/voiceover-%1.m4a").arg(i);
        project.media.append(item);
    }
    const QString package = bench.writePackage(QStringLiteral("Bin.zephyrcut"), project);
    for (const MediaReference& item : project.media) {
        const QString file = package + u'/' + item.relativePath;
        QDir().mkpath(QFileInfo(file).absolutePath());
        QFile out(file);
        out.open(QIODevice::WriteOnly);
        out.write("x");
    }
    // 1,000 directories under Imported: the 200 folders and 4 nested ones in each.
    for (int i = 0; i < kFolders; ++i) {
        for (int j = 0; j < 4; ++j)
            QDir().mkpath(package + QStringLiteral("/Media/Imported/Folder %1/Take %2").arg(i).arg(j));
    }
    // As in a package made earlier: the folders last changed an hour ago.
    const timespec anHourAgo[2] = { { std::time(nullptr) - 3600, 0 }, { std::time(nullptr) - 3600, 0 } };
    QDirIterator folders(
        package + QStringLiteral("/Media/Imported"), QDir::Dirs | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (folders.hasNext())
        ::utimensat(AT_FDCWD, QFile::encodeName(folders.next()).constData(), anHourAgo, 0);
    ::utimensat(AT_FDCWD, QFile::encodeName(package + QStringLiteral("/Media/Imported")).constData(), anHourAgo, 0);
    QCoro::waitFor(bench.state->openProject(package));
    if (!bench.state->currentProject()) {
        std::printf("could not open the project\n");
        return 1;
    }

    EditorController editor(*bench.state, {});
    auto* cache = new MediaBinPreviewCache(readyPreviews());
    MediaBinController bin(editor, cache);
    bin.panelShown();
    bin.openFolder(QStringLiteral("Imported"));

    // A search keystroke: the browse and counts of the open folder, first after the change and
    // then from the cache.
    std::vector<double> cold;
    std::vector<double> cached;
    const QString typed = QStringLiteral("clip 1");
    for (int round = 0, rounds = bench::fullOrSmoke(5, 1); round < rounds; ++round) {
        for (qsizetype length = 1; length <= typed.size(); ++length) {
            Clock::time_point start = Clock::now();
            bin.setSearch(typed.left(length) + (round % 2 ? QStringLiteral(" ") : QString()));
            int total = 0;
            for (const QString& folder : bin.browse().folders)
                total += bin.folderCount(MediaBinBrowsing::absoluteFolder(editor.state().mediaBinFolderPath, folder));
            cold.push_back(elapsedMs(start));
            start = Clock::now();
            for (const QString& folder : bin.browse().folders)
                total += bin.folderCount(MediaBinBrowsing::absoluteFolder(editor.state().mediaBinFolderPath, folder));
            total += int(bin.browse().files.size());
            cached.push_back(elapsedMs(start));
            if (total < 0)
                std::printf("?");
        }
    }
    bin.setSearch(QString());
    std::printf("browse and counts after a search keystroke, cold: %.2f ms (target < 15 ms)\n", median(cold));
    std::printf("browse and counts after a search keystroke, cached: %.3f ms (target < 3 ms)\n", median(cached));

    // Painting a full body with every preview present.
    bin.openFolder(QStringLiteral("Imported/Folder 7"));
    MediaBinBodyView body(bin);
    body.resize(240, 900);
    body.show();
    QImage target(body.viewport()->size(), QImage::Format_ARGB32_Premultiplied);
    for (const bool grid : { true, false }) {
        bench.state->editorSettings().setMediaBinUsesGrid(grid);
        body.syncScrollRange();
        for (int warm = 0; warm < 20 && cache->previews().size() < bin.browse().files.size(); ++warm) {
            body.viewport()->render(&target);
            QApplication::processEvents();
        }
        std::vector<double> paints;
        for (int round = 0, rounds = bench::fullOrSmoke(60, 1); round < rounds; ++round) {
            target.fill(Qt::transparent);
            const Clock::time_point start = Clock::now();
            body.viewport()->render(&target);
            paints.push_back(elapsedMs(start));
        }
        std::printf("paint of a full 240x900 %s with every tile present: %.2f ms (target < %d ms)\n",
            grid ? "grid" : "list", median(paints), grid ? 4 : 3);
    }

    // Refreshing the known folders.
    std::vector<double> refreshes;
    for (int round = 0, rounds = bench::fullOrSmoke(9, 1); round < rounds; ++round) {
        const Clock::time_point start = Clock::now();
        bin.refreshExtraFolders();
        refreshes.push_back(elapsedMs(start));
    }
    std::printf("refresh of the known folders over %d directories: %.2f ms (target < 20 ms)\n",
        int(editor.state().mediaBinExtraFolders.size()), median(refreshes));
    // Its parts: the walk of the package's folders (afresh, then again over the same unchanged
    // folders), and the folders the media's paths name.
    std::vector<double> walks;
    std::vector<double> again;
    ImportedFolderWalk kept;
    kept.collect(package + QStringLiteral("/Media/Imported"));
    std::vector<double> named;
    for (int round = 0, rounds = bench::fullOrSmoke(9, 1); round < rounds; ++round) {
        Clock::time_point start = Clock::now();
        const QStringList found = MediaBinFolders::collectImported(package + QStringLiteral("/Media/Imported"));
        walks.push_back(elapsedMs(start));
        start = Clock::now();
        if (kept.collect(package + QStringLiteral("/Media/Imported")) != found)
            std::printf("?");
        again.push_back(elapsedMs(start));
        start = Clock::now();
        const QSet<QString> fromMedia = MediaBinBrowsing::foldersFromMedia(bench.state->currentProject()->media);
        named.push_back(elapsedMs(start));
        if (found.isEmpty() && fromMedia.isEmpty())
            std::printf("?");
    }
    std::printf("  of which the folder walk: %.2f ms afresh, %.2f ms again over unchanged folders; the folders of "
                "the media paths: %.2f ms\n",
        median(walks), median(again), median(named));

    // Scrolling through the whole bin as one flat list.
    bin.setSearch(QStringLiteral("clip"));
    body.syncScrollRange();
    qsizetype mostChildren = 0;
    for (int value = 0; value <= body.verticalScrollBar()->maximum(); value += 300) {
        body.verticalScrollBar()->setValue(value);
        body.viewport()->render(&target);
        mostChildren = std::max(mostChildren, body.viewport()->findChildren<QWidget*>().size());
    }
    std::printf(
        "item widgets while scrolling through %d items: %d\n", int(bin.browse().files.size()), int(mostChildren));
    return 0;
}
