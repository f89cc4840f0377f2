// Renders the click and typing soundtrack of a two-hour timeline with 5,000 clicks and
// 20,000 key presses, and prints the time taken and the process's peak memory.
#include "BenchOptions.h"
#include "Core/Utilities/NumberText.h"
#include "Features/Audio/InteractionSoundRenderer.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <random>

using namespace velotrine;

int main(int argc, char** argv)
{
    bench::readOptions(argc, argv);
    QCoreApplication app(argc, argv);
    QTemporaryDir folder;
    InteractionSoundBank bank(folder.filePath(QStringLiteral("Sounds")));
    const QString package = folder.filePath(QStringLiteral("Bench.velotrine"));
    QDir().mkpath(package);

    const double kDurationSeconds = bench::fullOrSmoke(2.0 * 3600, 60.0);
    std::mt19937 random(7);
    std::uniform_real_distribution<double> when(0, kDurationSeconds);
    InteractionTrack track;
    const int events = bench::fullOrSmoke(25000, 50);
    for (int i = 0; i < events; ++i) {
        InteractionEvent event;
        event.time = MediaTime(when(random));
        event.kind = i < events / 5 ? InteractionEventKind::click : InteractionEventKind::keyActivity;
        event.keyLabel = QStringLiteral("a");
        track.events.push_back(event);
    }
    InteractionSoundSettings settings;
    settings.clickStyle = ClickSoundStyle::cursor;
    settings.typingStyle = TypingSoundStyle::mechanical;

    // Decode the recordings first so the figure is the rendering alone.
    bank.oneShot(InteractionSoundAsset::cursorClick, InteractionSoundRenderer::kSampleRate);
    bank.keySlices(InteractionSoundAsset::mechanicalTyping, InteractionSoundRenderer::kSampleRate);

    const auto started = std::chrono::steady_clock::now();
    const auto path
        = InteractionSoundRenderer::ensureClickFile(package, kDurationSeconds, track, settings, {}, {}, {}, bank);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    if (!path) {
        std::printf("render failed: nothing written\n");
        return 1;
    }
    rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    std::printf("render seconds: %s s\n", fixedText(seconds, 2).c_str());
    std::printf("peak memory: %s MB\n", fixedText(double(usage.ru_maxrss) / 1024.0, 1).c_str());
    std::printf("soundtrack size: %s MB\n", fixedText(double(QFileInfo(*path).size()) / (1024.0 * 1024.0), 1).c_str());
    return 0;
}
