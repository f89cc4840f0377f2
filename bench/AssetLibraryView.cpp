// The Assets page over a 5,000-entry catalogue: the time of each keystroke of "kick" (filter
// and model update), the first paint of the page, and the most preview loads in flight while
// the list scrolls from top to bottom. The files are real WAVs (copies of one), so the loads
// are real. One figure per line.
#include "Features/Library/AssetLibraryView.h"
#include "BenchOptions.h"
#include "Core/Media/AssetLibraryCatalog.h"
#include "Features/Library/AssetListView.h"
#include "Features/MediaPreviews/MediaBinPreviewCache.h"
#include "Platform/Media/TestPatternWriter.h"
#include "Services/AssetLibraryStore.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QMessageBox>
#include <QScrollBar>
#include <QTemporaryDir>

#include <chrono>
#include <cstdio>

using namespace velotrine;

namespace {

using Clock = std::chrono::steady_clock;

double elapsedMs(Clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

} // namespace

int main(int argc, char** argv)
{
    bench::readOptions(argc, argv);
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir work;
    const QString root = work.filePath(QStringLiteral("Library"));
    QDir().mkpath(root + QStringLiteral("/Files/SFX"));
    QDir().mkpath(root + QStringLiteral("/Files/Music"));
    const QString source = work.filePath(QStringLiteral("source.wav"));
    TestPatternOptions sound;
    sound.durationSeconds = 1;
    sound.hasVideo = false;
    sound.audio = TestPatternAudio::pcm;
    writeTestPattern(source, sound);

    const int kEntries = bench::fullOrSmoke(5000, 8);
    QList<AssetLibraryItem> items;
    const QDateTime now = QDateTime::currentDateTimeUtc();
    for (int i = 0; i < kEntries; ++i) {
        const bool sfx = i % 2;
        const QString relative = QStringLiteral("Files/%1/%2-%3.wav")
                                     .arg(sfx ? QStringLiteral("SFX") : QStringLiteral("Music"))
                                     .arg(i % 7 ? QStringLiteral("sound") : QStringLiteral("kick"))
                                     .arg(i);
        QFile::copy(source, root + u'/' + relative);
        AssetLibraryItem item;
        item.id = QUuid::createUuid();
        item.displayName = QStringLiteral("%1 %2").arg(i % 5 ? QStringLiteral("Hit") : QStringLiteral("Kick")).arg(i);
        item.category = sfx ? AssetLibraryCategory::sfx : AssetLibraryCategory::music;
        item.relativePath = relative;
        item.duration = MediaTime(1);
        item.createdAt = now.addSecs(-i);
        items.append(item);
    }
    QFile catalogue(root + QStringLiteral("/catalog.json"));
    catalogue.open(QIODevice::WriteOnly);
    catalogue.write(AssetLibraryCatalog::encode(items));
    catalogue.close();
    AssetLibraryStore store(root, AssetLibraryStore::Probe {});

    AssetLibraryView view(store, AssetLibraryView::Style::page);
    view.resize(1480, 920);
    Clock::time_point start = Clock::now();
    view.show();
    view.grab();
    std::printf("first paint of the page with %d rows: %.1f ms (target < 100 ms)\n", kEntries, elapsedMs(start));

    QString typed;
    for (QChar key : QStringLiteral("kick")) {
        typed += key;
        start = Clock::now();
        view.searchField()->setText(typed);
        const double ms = elapsedMs(start);
        std::printf("keystroke \"%s\": %.2f ms filter and model update (target < 5 ms)\n", qPrintable(typed), ms);
    }
    view.searchField()->clear();

    MediaBinPreviewCache& cache = view.previewCache();
    QScrollBar* bar = view.list()->verticalScrollBar();
    int most = 0;
    const auto watch = [&] { most = std::max(most, int(cache.inflight().size())); };
    QObject::connect(&cache, &MediaBinPreviewCache::loadStateChanged, watch);
    start = Clock::now();
    for (int value = 0; value <= bar->maximum(); value += std::max(1, bar->pageStep() / 2)) {
        bar->setValue(value);
        view.list()->viewport()->repaint();
        QCoreApplication::processEvents();
        watch();
    }
    std::printf("scroll from top to bottom: %.0f ms, at most %d preview loads in flight (must stay at most 2)\n",
        elapsedMs(start), most);
    return 0;
}
