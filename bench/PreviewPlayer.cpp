// The preview player on a 10 s, 1920x1080, 30 fps H.264 recording made at start (a keyframe
// every 60 frames), decoded with a cap of 1280x720: the latency of exact seeks to 50 random
// times, and 10 s of playback (frames presented per second, frames dropped). The sound plays
// to the default output when there is one, else the player runs on its monotonic clock.
// One figure per line.
#include "BenchOptions.h"
#include "Core/Utilities/HostClock.h"
#include "Platform/Media/FFmpegMediaProbe.h"
#include "Platform/Media/FFmpegPreviewMediaPlayer.h"
#include "Platform/Media/TestPatternWriter.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <random>
#include <vector>

using namespace velotrine;

namespace {

void runUntil(const std::function<bool()>& done, double timeoutSeconds)
{
    const double deadline = HostClock::now() + timeoutSeconds;
    while (!done() && HostClock::now() < deadline)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
}

double percentile(std::vector<double> samples, double fraction)
{
    std::sort(samples.begin(), samples.end());
    const auto index = std::size_t(std::min<double>(samples.size() - 1, fraction * double(samples.size() - 1) + 0.5));
    return samples[index];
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
    options.durationSeconds = bench::fullOrSmoke(10.0, 0.5);
    options.frameRate = 30;
    options.keyframeInterval = 60;
    options.audio = TestPatternAudio::aac;
    writeTestPattern(path, options);

    FFmpegPreviewMediaPlayer player;
    player.setPreferredMaximumResolution(QSize(1280, 720));
    player.setPreferredForwardBufferDuration(1.5);
    player.replaceCurrentItem(PreviewPlayerItem::plainFile(path, FFmpegMediaProbe()));

    std::mt19937 random(7);
    std::uniform_real_distribution<double> times(0.0, options.durationSeconds - 0.1);
    std::vector<double> latencies;
    for (int i = 0, count = bench::fullOrSmoke(50, 1); i < count; ++i) {
        bool done = false;
        const double start = HostClock::now();
        player.seek(times(random), 0, 0, [&](bool) { done = true; });
        runUntil([&] { return done; }, 10);
        latencies.push_back((HostClock::now() - start) * 1000.0);
    }
    std::printf("exact seek median %.1f ms\n", percentile(latencies, 0.5));
    std::printf("exact seek p95 %.1f ms\n", percentile(latencies, 0.95));

    bool sought = false;
    player.seek(0, 0, 0, [&](bool) { sought = true; });
    runUntil([&] { return sought; }, 10);
    runUntil([] { return false; }, 0.3); // the sound readied at the start
    const std::uint64_t presented = player.framesPresented();
    const std::uint64_t dropped = player.framesDropped();
    bool ended = false;
    QObject::connect(&player, &PreviewMediaPlayer::playedToEnd, [&] { ended = true; });
    const double start = HostClock::now();
    player.playImmediately(1.0);
    runUntil([&] { return ended; }, options.durationSeconds + 5);
    const double seconds = HostClock::now() - start;
    std::printf("playback frames per second %.2f fps\n", double(player.framesPresented() - presented) / seconds);
    std::printf(
        "playback frames dropped %llu frames\n", static_cast<unsigned long long>(player.framesDropped() - dropped));
    std::printf("playback on the sound clock %d bool\n", player.playsThroughSoundServer() ? 1 : 0);
    return 0;
}
