// An overlay of coded frames at 25, 29.97 and 30 fps (the last placed at 0.013 s) played 10 s
// through the real preview player, each tick paced as the stage paces it (its due time known,
// as the ticker gives it) at the frame rate and at twice it: the ticks that showed another
// frame than the one of their turn, the ticks that showed the frame of the tick before when
// their turn had a new one, and those that moved on by more than their turn. Every figure
// beside the load.
#include "BenchLoad.h"
#include "BenchOptions.h"
#include "Core/Utilities/HostClock.h"
#include "Features/Editor/Playback/FramePacer.h"
#include "Platform/Media/FFmpegMediaProbe.h"
#include "Platform/Media/FFmpegPreviewMediaPlayer.h"
#include "Platform/Media/TestPatternWriter.h"
#include "Platform/Media/VideoFrameDecoder.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTemporaryDir>
#include <QTimer>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <string>

using namespace velotrine;

namespace {

// Runs the event loop until `seconds` of the host's clock.
void waitUntil(double seconds)
{
    for (;;) {
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        const int ms = int((seconds - HostClock::now()) * 1000);
        if (ms <= 0)
            return;
        QEventLoop loop;
        QTimer::singleShot(ms, Qt::PreciseTimer, &loop, &QEventLoop::quit);
        loop.exec();
    }
}

struct Figures {
    int offTurn = 0;
    int repeated = 0;
    int skipped = 0;
};

Figures play(const QString& path, double fps, double placement, double tickRate, int ticks)
{
    const MediaAsset asset = FFmpegMediaProbe().probe(path);
    const MediaTrack* video = asset.firstTrack(MediaTrackKind::video);
    PreviewPlayerItem item;
    CompositionTrack& track = item.composition.addTrack(CompositionMediaType::video);
    const CompositionTicks at = compositionTicks(placement);
    track.insertTimeRange(path, video->streamIndex, compositionRange(0, video->durationSeconds), at);
    item.screenVideoTrackId = track.trackId();
    const double start = compositionSeconds(at);
    const auto frameAt
        = [&](double t) { return int(std::floor((t - start + VideoFrameDecoder::kTimeTolerance) * fps + 1e-9)); };

    FFmpegPreviewMediaPlayer player;
    player.replaceCurrentItem(item);
    bool sought = false;
    player.seek(0, 0, 0, [&](bool) { sought = true; });
    while (!sought)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    player.playImmediately(1.0);
    FramePacer pacer;
    Figures figures;
    const double begin = HostClock::now();
    int shownBefore = -1;
    int turnBefore = -1;
    for (int i = 0; i < ticks; ++i) {
        const double due = begin + (i + 1) / tickRate;
        waitUntil(due);
        const double now = HostClock::now();
        const double late = now - due;
        const double clock = player.currentTime();
        player.presentFramesAt(pacer.pace(now, clock, fps, late));
        const int shown = testPatternFrameIndex(player.currentFrame().convertToFormat(QImage::Format_RGB32));
        const int turn = frameAt(clock - late);
        figures.offTurn += shown != turn ? 1 : 0;
        if (i > 0) {
            figures.repeated += shown == shownBefore && turn != turnBefore ? 1 : 0;
            figures.skipped += shown - shownBefore > std::max(1, turn - turnBefore) ? 1 : 0;
        }
        shownBefore = shown;
        turnBefore = turn;
    }
    player.pause();
    return figures;
}

} // namespace

int main(int argc, char** argv)
{
    bench::readOptions(argc, argv);
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir folder;
    const struct {
        const char* name;
        int rate;
        int denominator;
        double placement;
    } overlays[] = {
        { "25 fps", 25, 1, 0 },
        { "29.97 fps", 30000, 1001, 0 },
        { "30 fps placed at 0.013 s", 30, 1, 0.013 },
    };
    const double kSeconds = bench::fullOrSmoke(10.0, 0.2);
    for (const auto& overlay : overlays) {
        const QString path = folder.filePath(QStringLiteral("overlay%1.mp4").arg(overlay.rate));
        TestPatternOptions options;
        options.durationSeconds = kSeconds + 1;
        options.size = QSize(640, 360);
        options.frameRate = overlay.rate;
        options.frameRateDenominator = overlay.denominator;
        writeTestPattern(path, options);
        const double fps = double(overlay.rate) / overlay.denominator;
        for (const int multiple : { 1, 2 }) {
            const double tickRate = fps * multiple;
            const int ticks = int(kSeconds * tickRate);
            const Figures figures = play(path, fps, overlay.placement, tickRate, ticks);
            const std::string load = bench::machineLoad().toStdString();
            std::printf("%s at %.2f ticks a second: ticks off their frame: %d of %d (load %s)\n", overlay.name,
                tickRate, figures.offTurn, ticks, load.c_str());
            std::printf("%s at %.2f ticks a second: ticks repeating a frame: %d of %d (load %s)\n", overlay.name,
                tickRate, figures.repeated, ticks, load.c_str());
            std::printf("%s at %.2f ticks a second: ticks skipping a frame: %d of %d (load %s)\n", overlay.name,
                tickRate, figures.skipped, ticks, load.c_str());
        }
    }
    return 0;
}
