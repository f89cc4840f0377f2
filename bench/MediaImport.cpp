// Import of 100 two-second 1080p movies and 100 PNGs into a package: the wall time, the
// probe time per file (p50 and p95, movies and images apart), and the copy throughput of one
// 256 MiB file against cp on the same file. One figure per line.
#include "Core/Media/MediaImport.h"
#include "BenchOptions.h"
#include "Core/Media/MediaImportProbe.h"
#include "Core/Utilities/FileCopy.h"
#include "Platform/Media/FFmpegMediaProbe.h"
#include "Platform/Media/TestPatternWriter.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <random>
#include <vector>

using namespace velotrine;

namespace {

using Clock = std::chrono::steady_clock;

double elapsedMs(Clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

double percentile(std::vector<double> samples, double p)
{
    std::sort(samples.begin(), samples.end());
    return samples[std::min(samples.size() - 1, size_t(p * double(samples.size())))];
}

} // namespace

int main(int argc, char** argv)
{
    bench::readOptions(argc, argv);
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QTemporaryDir work;
    const QDir root(work.path());
    root.mkpath(QStringLiteral("drop"));
    root.mkpath(QStringLiteral("package.zephyrcut"));

    TestPatternOptions movie;
    movie.size = QSize(1920, 1080);
    movie.durationSeconds = bench::fullOrSmoke(2.0, 0.5);
    const QString first = root.filePath(QStringLiteral("drop/clip 0.mp4"));
    writeTestPattern(first, movie);
    QImage still(1920, 1080, QImage::Format_RGB32);
    still.fill(Qt::darkCyan);
    still.save(root.filePath(QStringLiteral("drop/still 0.png")));
    const int files = bench::fullOrSmoke(100, 2);
    for (int i = 1; i < files; ++i) {
        QFile::copy(first, root.filePath(QStringLiteral("drop/clip %1.mp4").arg(i)));
        QFile::copy(root.filePath(QStringLiteral("drop/still 0.png")),
            root.filePath(QStringLiteral("drop/still %1.png").arg(i)));
    }

    const FFmpegMediaProbe probe;
    std::vector<double> movieProbes;
    std::vector<double> imageProbes;
    for (int i = 0; i < files; ++i) {
        auto start = Clock::now();
        MediaImportService::probe(
            root.filePath(QStringLiteral("drop/clip %1.mp4").arg(i)), MediaImportService::Kind::video, probe);
        movieProbes.push_back(elapsedMs(start));
        start = Clock::now();
        MediaImportService::probe(
            root.filePath(QStringLiteral("drop/still %1.png").arg(i)), MediaImportService::Kind::image, probe);
        imageProbes.push_back(elapsedMs(start));
    }

    const auto importStart = Clock::now();
    const QList<MediaImportService::PreparedItem> items = MediaImportService::importFilesNow(
        { root.filePath(QStringLiteral("drop")) }, root.filePath(QStringLiteral("package.zephyrcut")), probe);
    const double importMs = elapsedMs(importStart);

    // One large file: our copy against cp, each into a fresh name, after a warm-up read.
    const QString big = root.filePath(QStringLiteral("big.bin"));
    {
        QFile file(big);
        file.open(QIODevice::WriteOnly);
        std::mt19937 random(7);
        QByteArray chunk(1 << 20, Qt::Uninitialized);
        for (int i = 0, count = bench::fullOrSmoke(256, 1); i < count; ++i) {
            for (char& c : chunk)
                c = char(random());
            file.write(chunk);
        }
    }
    const double mebibytes = bench::fullOrSmoke(256.0, 1.0);
    QProcess::execute(QStringLiteral("cp"), { big, root.filePath(QStringLiteral("warm.bin")) });
    auto start = Clock::now();
    copyFileReplacing(big, root.filePath(QStringLiteral("ours.bin")));
    const double oursMs = elapsedMs(start);
    start = Clock::now();
    QProcess::execute(QStringLiteral("cp"), { big, root.filePath(QStringLiteral("cp.bin")) });
    const double cpMs = elapsedMs(start);

    std::printf("import of %lld files: %.1f ms\n", static_cast<long long>(items.size()), importMs);
    std::printf("movie probe p50: %.2f ms\n", percentile(movieProbes, 0.5));
    std::printf("movie probe p95: %.2f ms\n", percentile(movieProbes, 0.95));
    std::printf("image probe p50: %.2f ms\n", percentile(imageProbes, 0.5));
    std::printf("image probe p95: %.2f ms\n", percentile(imageProbes, 0.95));
    std::printf("copy of 256 MiB: %.1f MiB/s\n", mebibytes / (oursMs / 1000.0));
    std::printf("cp of 256 MiB: %.1f MiB/s\n", mebibytes / (cpMs / 1000.0));
    std::printf("copy against cp: %.0f %%\n", 100.0 * cpMs / oursMs);
    return 0;
}
