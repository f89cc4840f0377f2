// Clip blocks with their media: 500 visible blocks on 8 lanes of a 1920×400 viewport (4 video
// lanes with end frames, 4 sound lanes with waveforms) over 20 media files on disk, every frame
// and waveform already in the caches. The lane area is painted through its one paint entry 200
// times, the scroll moved by 1 point between frames.
#include "BenchOptions.h"
#include "BenchSession.h"
#include "Core/Media/MediaPreviewKeys.h"
#include "Core/Models/VelotrineProject.h"
#include "Features/EditorSession/PlaybackEngine.h"
#include "Features/EditorSession/PlayheadClock.h"
#include "Features/Timeline/Blocks/ClipLaneRows.h"
#include "Features/Timeline/FilmstripCache.h"
#include "Features/Timeline/Media/ClipMediaChrome.h"
#include "Features/Timeline/Media/ClipMediaPreviews.h"
#include "Features/Timeline/Panel/TimelineLaneArea.h"
#include "Features/Timeline/Panel/TimelinePanelModel.h"
#include "Features/Timeline/WaveformCache.h"
#include "LargeProject.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QScrollBar>
#include <QTemporaryDir>

#include <sched.h>
#include <time.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <memory>
#include <vector>

using namespace velotrine;

namespace {

double clipPaintCpuMilliseconds()
{
    timespec now {};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) * 1000 + double(now.tv_nsec) / 1e6;
}

void printSeries(const char* name, std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    double sum = 0;
    for (double v : values)
        sum += v;
    const double p99 = values[std::min(values.size() - 1, std::size_t(double(values.size()) * 0.99))];
    std::printf("%s mean: %.3f ms\n", name, sum / double(values.size()));
    std::printf("%s p99: %.3f ms\n", name, p99);
}

} // namespace

int main(int argc, char** argv)
{
    bench::readOptions(argc, argv);
    qputenv("QT_QPA_PLATFORM", "offscreen");
    cpu_set_t one;
    CPU_ZERO(&one);
    CPU_SET(std::max(sched_getcpu(), 0), &one);
    if (sched_setaffinity(0, sizeof(one), &one) != 0)
        std::printf("could not pin to one CPU\n");
    QApplication app(argc, argv);
    QString png;
    bool withMedia = true;
    for (int i = 1; i < argc; ++i) {
        if (QByteArray(argv[i]) == "--png" && i + 1 < argc)
            png = QString::fromLocal8Bit(argv[i + 1]);
        // The same blocks without their media, for comparison.
        if (QByteArray(argv[i]) == "--no-media")
            withMedia = false;
    }

    QTemporaryDir packageDir;
    const QString package = packageDir.path();
    auto project = std::make_shared<VelotrineProject>(VelotrineProject::newUntitled(1920, 1080));
    QStringList videos;
    QStringList sounds;
    for (int i = 0; i < 10; ++i) {
        for (const auto& [folder, extension, list] :
            { std::tuple { QStringLiteral("Media/Imported/"), QStringLiteral(".mov"), &videos },
                std::tuple { QStringLiteral("Audio/Imported/"), QStringLiteral(".m4a"), &sounds } }) {
            const QString relative = folder + QStringLiteral("take %1").arg(i) + extension;
            QDir().mkpath(package + u'/' + folder);
            QFile file(package + u'/' + relative);
            file.open(QIODevice::WriteOnly);
            MediaReference media;
            media.id = QUuid::createUuid();
            media.relativePath = relative;
            media.duration = MediaTime(60);
            project->media.append(media);
            list->append(media.id.toString());
        }
    }
    struct Lane {
        TrackKind track;
        std::int64_t layer;
        ClipKind kind;
        bool video;
    };
    const Lane lanes[] = { { TrackKind::broll, 0, ClipKind::broll, true },
        { TrackKind::broll, 1, ClipKind::broll, true }, { TrackKind::broll, 2, ClipKind::broll, true },
        { TrackKind::broll, 3, ClipKind::broll, true }, { TrackKind::music, 0, ClipKind::music, false },
        { TrackKind::music, 1, ClipKind::music, false }, { TrackKind::soundEffects, 0, ClipKind::soundEffect, false },
        { TrackKind::soundEffects, 1, ClipKind::soundEffect, false } };
    // 63 blocks of 26 points per lane at 100 points a second fill 1920 points; 4 s more
    // give the scroll room.
    constexpr double kPixelsPerSecond = 100;
    constexpr double kSlot = 0.3;
    constexpr int kPerLane = 63 + 14;
    for (int l = 0; l < 8; ++l)
        for (int n = 0; n < kPerLane; ++n) {
            TimelineClip clip;
            clip.id = QUuid::createUuid();
            clip.kind = lanes[l].kind;
            clip.track = lanes[l].track;
            clip.layerIndex = lanes[l].layer;
            clip.start = MediaTime(n * kSlot);
            clip.duration = MediaTime(0.26);
            clip.sourceIn = MediaTime(n % 20);
            const QList<MediaReference>& media = project->media;
            clip.mediaID = media[(lanes[l].video ? 0 : 1) + 2 * ((n + l) % 10)].id;
            clip.label = QStringLiteral("Clip %1").arg(n);
            project->timeline.clips.append(clip);
        }

    // Caches over services that answer at once and count what is asked.
    std::atomic<int> grabs = 0;
    FilmstripCache::Services frameServices;
    frameServices.loadFromDisk = [](const QString&, const QString&) { return std::optional<QByteArray>(); };
    frameServices.saveToDisk = [](const QByteArray&, const QString&, const QString&) {};
    frameServices.modificationSeconds = [](const QString&) { return 1.0; };
    frameServices.grabFrames = [&grabs](const QString&, const QList<double>& times, double) {
        ++grabs;
        std::map<double, QImage> out;
        for (double t : times) {
            QImage image(96, 54, QImage::Format_ARGB32_Premultiplied);
            image.fill(QColor::fromHsv(int(t * 37) % 360, 160, 200));
            out[t] = image;
        }
        return out;
    };
    frameServices.loadStillData = [](const QString&, double) { return std::optional<QByteArray>(); };
    frameServices.now = [] { return 0.0; };
    std::atomic<int> waveformLoads = 0;
    WaveformCache::Services soundServices;
    soundServices.loadFromDisk = [&waveformLoads](const QString&, const QString&) {
        ++waveformLoads;
        return std::optional<ProjectTimelineCacheStore::WaveformArtifact>();
    };
    soundServices.saveToDisk
        = [](const ProjectTimelineCacheStore::WaveformArtifact&, const QString&, const QString&) {};
    soundServices.generate = [](const QString&, int) { return QFuture<WaveformGenerator::Waveform>(); };
    FilmstripCache filmstrips(frameServices);
    WaveformCache waveforms(soundServices);
    for (const MediaReference& media : project->media) {
        const QString path = package + u'/' + media.relativePath;
        std::vector<float> levels(WaveformCache::kTimelineBins);
        for (std::size_t i = 0; i < levels.size(); ++i)
            levels[i] = float(0.2 + 0.8 * std::abs(std::sin(double(i) * 0.05)));
        waveforms.storeOwnWaveform(
            MediaPreviewKeys::mediaWaveformKey(path, MediaPreviewKeys::modificationSeconds(path)),
            WaveformCache::CachedWaveform { levels, 60 });
    }

    velotrine::bench::BenchSession window;
    TimelinePanelModel model(window.session);
    window.session.setTimelineZoom(kPixelsPerSecond);
    TimelineLaneArea area(model);
    TimelinePanelInputs inputs;
    inputs.project = project;
    inputs.projectRevision = 1;
    inputs.packageURL = package;
    auto previews = std::make_shared<ClipMediaPreviews>(
        waveforms, filmstrips, [&model]() -> const TimelinePanelInputs& { return model.inputs(); });
    auto chrome = std::make_shared<ClipMediaChrome>(previews);
    ClipLaneRowDelegate::install(area, model, withMedia ? chrome : nullptr);
    area.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    area.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    area.resize(1920 + 148, 400);
    area.show();
    QApplication::processEvents();
    model.setInputs(inputs);

    QImage image(area.viewport()->size(), QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(1);
    auto paint = [&] {
        QPainter painter(&image);
        area.paintViewport(painter, area.viewport()->rect());
    };
    // Warm: the frames of every block, then the drawn tiles and strips of the scroll range.
    for (int round = 0;
         withMedia && round < 50 && (grabs == 0 || filmstrips.activeLoads() + filmstrips.pendingCount() > 0); ++round) {
        for (int x = 0; x <= 200; x += 100) {
            area.horizontalScrollBar()->setValue(x);
            paint();
        }
        QElapsedTimer waited;
        waited.start();
        while (filmstrips.activeLoads() + filmstrips.pendingCount() > 0 && waited.elapsed() < 5000)
            QApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    for (int x = 0; x <= 200; x += bench::fullOrSmoke(1, 200)) {
        area.horizontalScrollBar()->setValue(x);
        paint();
    }
    if (!png.isEmpty())
        image.save(png, "PNG");

    int visible = 0;
    for (const TimelineClip& clip : project->timeline.clips)
        if (clip.start.seconds * kPixelsPerSecond < 1920)
            ++visible;
    std::printf("visible blocks: %d\n", visible);
    const int grabsBefore = grabs;
    const int loadsBefore = waveformLoads;
    const int readsBefore = previews->files().attributeReads();
    const ClipMediaChrome::Counts drawnBefore = chrome->drawnImageCounts();
    std::vector<double> wall;
    std::vector<double> cpu;
    const int frames = bench::fullOrSmoke(200, 1);
    for (int i = 1; i <= frames; ++i) {
        area.horizontalScrollBar()->setValue(i);
        const auto start = std::chrono::steady_clock::now();
        const double cpuStart = clipPaintCpuMilliseconds();
        paint();
        cpu.push_back(clipPaintCpuMilliseconds() - cpuStart);
        wall.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    }
    const double reads = double(previews->files().attributeReads() - readsBefore) / frames;
    printSeries("frame (wall)", wall);
    printSeries("frame (cpu)", cpu);
    std::printf("attribute reads per paint: %.2f\n", reads);
    std::printf("attribute reads per distinct file per paint: %.2f\n", reads / 20);
    const ClipMediaChrome::Counts drawn = chrome->drawnImageCounts();
    const double hits = double(drawn.hits - drawnBefore.hits);
    const double misses = double(drawn.misses - drawnBefore.misses);
    std::printf("drawn-image cache hit rate: %.1f %%\n", hits + misses > 0 ? 100 * hits / (hits + misses) : 0.0);
    std::printf("cache requests while warm: %d\n",
        int(grabs - grabsBefore) + int(waveformLoads - loadsBefore) + filmstrips.pendingCount()
            + waveforms.pendingCount());
    bench::printLoadAverage("load average");
    return 0;
}
