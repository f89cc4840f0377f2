// Latency of the preview frame grabber on a 1080p H.264 recording made at start: a random
// seek, and the next eighth of a second in order (a new cache key, decoded forward without
// seeking). One figure per line.
#include "BenchOptions.h"
#include "Platform/Media/PreviewFrameGrabCache.h"
#include "Platform/Media/PreviewFrameGrabber.h"
#include "Platform/Media/TestPatternWriter.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <random>
#include <vector>

using namespace velotrine;

namespace {

double elapsedMs(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

struct Figures {
    double mean = 0;
    double median = 0;
};

Figures summary(std::vector<double> samples)
{
    std::sort(samples.begin(), samples.end());
    double sum = 0;
    for (double s : samples)
        sum += s;
    return { sum / samples.size(), samples[samples.size() / 2] };
}

} // namespace

int main(int argc, char** argv)
{
    bench::readOptions(argc, argv);
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("screen-1080p.mp4"));
    TestPatternOptions options;
    options.size = QSize(1920, 1080);
    options.durationSeconds = bench::fullOrSmoke(12.0, 3.0);
    options.keyframeInterval = 60; // a keyframe every 2 s
    writeTestPattern(path, options);

    for (const double edge : { 1920.0, 1280.0 }) {
        PreviewFrameGrabber grabber;
        PreviewFrameGrabCache::images().clear();
        grabber.grab(path, 0, edge); // opens the file

        std::mt19937 random(7);
        std::uniform_real_distribution<double> anywhere(0.0, options.durationSeconds - 0.5);
        std::vector<double> seeks;
        for (int i = 0, count = bench::fullOrSmoke(40, 1); i < count; ++i) {
            PreviewFrameGrabCache::images().clear();
            const auto start = std::chrono::steady_clock::now();
            grabber.grab(path, anywhere(random), edge);
            seeks.push_back(elapsedMs(start));
        }
        std::vector<double> steps;
        for (int run = 0, runs = bench::fullOrSmoke(4, 1); run < runs; ++run) {
            PreviewFrameGrabCache::images().clear();
            const double from = 1.0 + run * 2.5;
            grabber.grab(path, from, edge);
            for (int k = 1, count = bench::fullOrSmoke(12, 1); k <= count; ++k) {
                const auto start = std::chrono::steady_clock::now();
                grabber.grab(path, from + k / 8.0, edge);
                steps.push_back(elapsedMs(start));
            }
        }
        const Figures seek = summary(seeks);
        const Figures step = summary(steps);
        std::printf("random seek, %d px edge: %.2f ms mean, %.2f ms median\n", int(edge), seek.mean, seek.median);
        std::printf("next eighth of a second in order, %d px edge: %.2f ms mean, %.2f ms median\n", int(edge),
            step.mean, step.median);
        const auto start = std::chrono::steady_clock::now();
        const int cached = bench::fullOrSmoke(1000, 1);
        for (int i = 0; i < cached; ++i)
            grabber.grab(path, 1.0 + 2.5 + 12 / 8.0, edge);
        std::printf("cached frame, %d px edge: %.4f ms\n", int(edge), elapsedMs(start) / cached);
    }
    return 0;
}
