// The time a freeze frame keeps the editor waiting: seek, decode and PNG write of one frame of
// an H.264 movie, on the calling (main) thread. The target is under 250 ms at 1080p.
#include "BenchOptions.h"
#include "Core/Utilities/NumberText.h"
#include "Platform/Media/TestPatternWriter.h"
#include "Platform/Media/VideoFreezeFrameCapture.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

using namespace velotrine;

namespace {

void measure(const char* label, QSize size, double movieSeconds, double atSeconds)
{
    QTemporaryDir package;
    QDir().mkpath(package.filePath(QStringLiteral("Media")));
    const QString movie = package.filePath(QStringLiteral("Media/screen.mp4"));
    TestPatternOptions options;
    options.size = size;
    options.durationSeconds = movieSeconds;
    options.keyframeInterval = 60;
    writeTestPattern(movie, options);

    VideoFreezeFrameCapture capture;
    std::vector<double> times;
    for (int run = 0, runs = bench::fullOrSmoke(5, 1); run < runs; ++run) {
        const auto begin = std::chrono::steady_clock::now();
        const MediaReference still = capture.captureSnapshot(movie, atSeconds + run * 0.1, package.path(), {});
        const auto end = std::chrono::steady_clock::now();
        times.push_back(std::chrono::duration<double, std::milli>(end - begin).count());
        QFile::remove(package.filePath(still.relativePath));
    }
    std::sort(times.begin(), times.end());
    std::printf("%s: %s ms\n", label, fixedText(times[times.size() / 2], 1).c_str());
}

} // namespace

int main(int argc, char** argv)
{
    bench::readOptions(argc, argv);
    if (bench::smokeRun()) {
        measure("freeze capture, 1920x1080 at 0.5 s of a 1 s movie", QSize(1920, 1080), 1, 0.5);
        return 0;
    }
    measure("freeze capture, 1920x1080 at 30 s of a 60 s movie", QSize(1920, 1080), 60, 30);
    measure("freeze capture, 3840x2160 at 3 s of a 6 s movie", QSize(3840, 2160), 6, 3);
    return 0;
}
