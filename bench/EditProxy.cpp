// Edit proxy of a 60 s 1080p30 recording at edge 720 against an ffmpeg re-encode to
// 1280×720 (libx264 veryfast) of the same file, and freeze-frame grabs at 50 random times in
// a 3-minute 1080p file with a key frame every 2 s. One figure per line.
#include "BenchOptions.h"
#include "Platform/Media/FreezeFrameGrabber.h"
#include "Platform/Media/ProxyGenerator.h"
#include "Platform/Media/TestPatternWriter.h"

#include <QDir>
#include <QGuiApplication>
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

double elapsedSeconds(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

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
    QTemporaryDir package;
    const QDir root(package.path());
    root.mkpath(QStringLiteral("Media"));

    const double kSourceSeconds = bench::fullOrSmoke(60.0, 1.0);
    TestPatternOptions recording;
    recording.size = QSize(1920, 1080);
    recording.durationSeconds = kSourceSeconds;
    recording.keyframeInterval = 60;
    recording.audio = TestPatternAudio::aac;
    const QString source = root.filePath(QStringLiteral("Media/screen.mov"));
    writeTestPattern(source, recording);

    auto start = Clock::now();
    ProxyGenerator().ensureScreenProxy(package.path(), QStringLiteral("Media/screen.mov"), 720);
    const double proxySeconds = elapsedSeconds(start);

    start = Clock::now();
    QProcess::execute(QStringLiteral("ffmpeg"),
        { QStringLiteral("-loglevel"), QStringLiteral("error"), QStringLiteral("-y"), QStringLiteral("-i"), source,
            QStringLiteral("-vf"), QStringLiteral("scale=1280:720"), QStringLiteral("-c:v"), QStringLiteral("libx264"),
            QStringLiteral("-preset"), QStringLiteral("veryfast"), QStringLiteral("-c:a"), QStringLiteral("aac"),
            root.filePath(QStringLiteral("ffmpeg.mov")) });
    const double ffmpegSeconds = elapsedSeconds(start);

    TestPatternOptions long1080;
    long1080.size = QSize(1920, 1080);
    long1080.durationSeconds = bench::fullOrSmoke(180.0, 2.0);
    long1080.keyframeInterval = 60;
    long1080.bFrames = 0;
    const QString grabSource = root.filePath(QStringLiteral("long.mp4"));
    writeTestPattern(grabSource, long1080);
    std::mt19937 random(11);
    std::uniform_real_distribution<double> time(0, long1080.durationSeconds);
    std::vector<double> grabs;
    for (int i = 0, count = bench::fullOrSmoke(50, 1); i < count; ++i) {
        start = Clock::now();
        FreezeFrameGrabber::grabFrame(
            grabSource, time(random), std::nullopt, FreezeFrameGrabber::SourceRole::otherVideo);
        grabs.push_back(elapsedSeconds(start) * 1000);
    }

    std::printf("proxy of 60 s 1080p30 at 720: %.2f s\n", proxySeconds);
    std::printf("proxy speed: %.2f source s per s\n", kSourceSeconds / proxySeconds);
    std::printf("ffmpeg scale=1280:720 veryfast: %.2f s\n", ffmpegSeconds);
    std::printf("ffmpeg speed: %.2f source s per s\n", kSourceSeconds / ffmpegSeconds);
    std::printf("proxy against ffmpeg: %.2f x\n", ffmpegSeconds / proxySeconds);
    std::printf("freeze grab p50: %.1f ms\n", percentile(grabs, 0.5));
    std::printf("freeze grab p95: %.1f ms\n", percentile(grabs, 0.95));
    return 0;
}
