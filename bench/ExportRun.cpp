// `velotrine-tool export` of a 60 s 1080p project with smart zoom, cursor and a gradient
// background (the real export service, headless), against `ffmpeg` re-encoding the same
// recording with the same encoder settings (libx264 veryfast, High, 12 Mbit/s, a key frame
// a second, no B-frames, the encoder's own choice of threads) and the same road for the sound.
// Wall and processor seconds and the peak memory of both sides, their ratios, and the share of
// the export's time in each pipeline stage. The tool is found beside the build's bench folder,
// or at VELOTRINE_TOOL. Arguments: the length in seconds (60) and the recording's and export's
// size (1920x1080), for the memory checks of long and 4K exports. Also ffmpeg encoding the
// recording's sound alone, the like-for-like reference of the export's sound stage, and the
// machine's load, and ffmpeg re-encoding the export's own output: the same job on the
// export's own pictures, which move and are framed where the recording's stand still.
// The export's sound is the recording's own (the project's click and typing sounds off), so it
// is copied as it stands, and ffmpeg copies it too; `--click-sounds` mixes the click soundtrack
// in, which takes the road that mixes and encodes the sound (AAC 192 kbit/s), and ffmpeg
// encodes its sound alike. A reference that encodes the sound while the export copies it does
// some 5 s of work more than the export: without click sounds, that earlier reference is
// printed too, for comparison with older figures. `--rounds N` (5) runs the export and its
// references in turn N times; the figures are the rounds' medians.
#include "BenchOptions.h"
#include "BenchProcess.h"
#include "BenchTiming.h"
#include "Core/Persistence/ProjectPackageStore.h"
#include "LargeProject.h"
#include "Platform/Media/TestPatternWriter.h"
#include "StandardExportProject.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <vector>

using namespace velotrine;

namespace {

VelotrineProject benchProject(double seconds, QSize size, bool clickSounds)
{
    // Smart zoom: a zoom block every 10 s around a click, the pointer moving throughout.
    QList<MediaRange> zooms;
    for (int block = 0; block * 10.0 + 6 <= seconds; ++block)
        zooms.append(MediaRange { MediaTime { block * 10.0 + 1 }, MediaTime { block * 10.0 + 6 } });
    VelotrineProject project = bench::standardExportProject(seconds, zooms, 100);
    project.exportSettings.quality = ExportSettings::QualityProfile::balanced;
    project.exportSettings.bitrateMbps = 12;
    project.exportSettings.frameRate = 30;
    project.exportSettings.width = size.width();
    project.exportSettings.height = size.height();
    project.interactionSounds.clicksEnabled = clickSounds;
    project.interactionSounds.typingEnabled = clickSounds;
    return project;
}

// The median of each figure over the runs; none when a run failed.
bench::RunCost medianCost(const std::vector<bench::RunCost>& runs)
{
    const bool failed
        = std::any_of(runs.begin(), runs.end(), [](const bench::RunCost& run) { return run.wallSeconds <= 0; });
    if (runs.empty() || failed)
        return {};
    const auto of = [&](double bench::RunCost::*figure) {
        std::vector<double> values;
        for (const bench::RunCost& run : runs)
            values.push_back(run.*figure);
        return bench::median(values);
    };
    return { of(&bench::RunCost::wallSeconds), of(&bench::RunCost::cpuSeconds), of(&bench::RunCost::peakMegabytes) };
}

// The median of the rounds' own ratios of `figure`, with the lowest and the highest.
void printRatio(const char* name, const std::vector<bench::RunCost>& runs,
    const std::vector<bench::RunCost>& references, double bench::RunCost::*figure)
{
    std::vector<double> ratios;
    for (std::size_t i = 0; i < std::min(runs.size(), references.size()); ++i)
        ratios.push_back(runs[i].*figure / references[i].*figure);
    if (ratios.empty())
        return;
    const auto [lowest, highest] = std::minmax_element(ratios.begin(), ratios.end());
    std::printf("%s: %.3f (%.3f to %.3f)\n", name, bench::median(ratios), *lowest, *highest);
}

} // namespace

int main(int argc, char** argv)
{
    bench::readOptions(argc, argv);
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const QString tool = bench::velotrineTool();

    QStringList arguments = app.arguments();
    const bool clickSounds = arguments.removeAll(QStringLiteral("--click-sounds")) > 0;
    int rounds = bench::fullOrSmoke(5, 1);
    if (const qsizetype at = arguments.indexOf(QStringLiteral("--rounds")); at > 0 && at + 1 < arguments.size()) {
        rounds = std::clamp(arguments[at + 1].toInt(), 1, 50);
        arguments.remove(at, 2);
    }
    const double seconds
        = arguments.size() > 1 ? std::max(arguments[1].toDouble(), 1.0) : bench::fullOrSmoke(60.0, 1.0);
    QSize size = bench::fullOrSmoke(QSize(1920, 1080), QSize(640, 360));
    if (arguments.size() > 2) {
        const QStringList sides = arguments[2].split(u'x');
        if (sides.size() == 2 && sides[0].toInt() >= 16 && sides[1].toInt() >= 16)
            size = QSize(sides[0].toInt() & ~1, sides[1].toInt() & ~1);
    }

    QTemporaryDir dir;
    // For profiling the export by hand: the package and its recording stay.
    if (qEnvironmentVariableIsSet("VELOTRINE_BENCH_KEEP")) {
        dir.setAutoRemove(false);
        std::printf("package kept in %s\n", qPrintable(dir.path()));
    }
    const QString package = dir.filePath(QStringLiteral("Bench.zephyrcut"));
    for (const QString& folder : ProjectPackageStore::packageFolders())
        QDir(package).mkpath(folder);
    const QString recording = QDir(package).filePath(QStringLiteral("Media/screen.mov"));
    TestPatternOptions options;
    options.durationSeconds = seconds;
    options.size = size;
    options.audio = TestPatternAudio::aac;
    writeTestPattern(recording, options);
    ProjectPackageStore::writeProjectAtomically(
        benchProject(seconds, size, clickSounds), QDir(package).filePath(QStringLiteral("project.json")));

    // The balanced profile's rate: five bits a pixel, at least the project's 12 Mbit/s.
    const qint64 bitRate = std::max<qint64>(qint64(size.width()) * size.height() * 5, 12'000'000);
    bench::printLoadAverage("load average before the runs");
    const QString stages = dir.filePath(QStringLiteral("stages.txt"));
    const auto exportOnce = [&] {
        return bench::runMeasured(tool,
            { QStringLiteral("export"), package, dir.filePath(QStringLiteral("out.mp4")), QStringLiteral("--stages"),
                stages });
    };
    const QStringList encodedSound { QStringLiteral("-c:a"), QStringLiteral("aac"), QStringLiteral("-b:a"),
        QStringLiteral("192k") };
    const QStringList copiedSound { QStringLiteral("-c:a"), QStringLiteral("copy") };
    const auto reencode = [&](const QStringList& sound, const QString& input) {
        return bench::runMeasured(QStringLiteral("ffmpeg"),
            QStringList { QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-y"), QStringLiteral("-i"),
                input, QStringLiteral("-c:v"), QStringLiteral("libx264"), QStringLiteral("-preset"),
                QStringLiteral("veryfast"), QStringLiteral("-profile:v"), QStringLiteral("high"),
                QStringLiteral("-b:v"), QString::number(bitRate), QStringLiteral("-g"), QStringLiteral("30"),
                QStringLiteral("-bf"), QStringLiteral("0"), QStringLiteral("-pix_fmt"), QStringLiteral("yuv420p") }
                + sound + QStringList { dir.filePath(QStringLiteral("ffmpeg.mp4")) });
    };
    const QStringList& soundRoad = clickSounds ? encodedSound : copiedSound;
    // The export and its references run in turn, round after round: the machine's speed drifts
    // between runs, and a ratio taken within a round and then its median over the rounds
    // holds where one pair of runs swings by a tenth.
    std::vector<bench::RunCost> exports, references, referencesWithSound;
    for (int round = 0; round < rounds; ++round) {
        exports.push_back(exportOnce());
        references.push_back(reencode(soundRoad, recording));
        if (!clickSounds)
            referencesWithSound.push_back(reencode(encodedSound, recording));
    }
    // The export's own pictures through the same encoder: whether its zoomed, framed frames
    // cost the encoder more than the recording's still pattern.
    const bench::RunCost samePictures = reencode(soundRoad, dir.filePath(QStringLiteral("out.mp4")));
    // The same sound through the same encoder alone: the reference for the export's sound
    // stage, whose cost is mostly FFmpeg's AAC encoder on both sides.
    const bench::RunCost sound = bench::runMeasured(QStringLiteral("ffmpeg"),
        { QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-y"), QStringLiteral("-i"), recording,
            QStringLiteral("-vn"), QStringLiteral("-c:a"), QStringLiteral("aac"), QStringLiteral("-b:a"),
            QStringLiteral("192k"), dir.filePath(QStringLiteral("ffmpeg.m4a")) });
    bench::printLoadAverage("load average after the runs");
    const bench::RunCost exported = medianCost(exports);
    const bench::RunCost reencoded = medianCost(references);
    const bench::RunCost reencodedWithSound = medianCost(referencesWithSound);
    std::printf("rounds: %d, each the export and then ffmpeg; a run's figures are medians over the rounds, a ratio "
                "the median of the rounds' own (lowest to highest in brackets)\n",
        rounds);
    std::printf("velotrine-tool export, %.0f s %dx%d with zoom, cursor and background%s: %.2f s\n", seconds,
        size.width(), size.height(), clickSounds ? " and click sounds" : "", exported.wallSeconds);
    std::printf("velotrine-tool export cpu: %.2f s\n", exported.cpuSeconds);
    std::printf("velotrine-tool export peak memory: %.1f MB\n", exported.peakMegabytes);
    std::printf("ffmpeg re-encode of the same recording, same encoder settings, sound %s: %.2f s\n",
        clickSounds ? "encoded" : "copied", reencoded.wallSeconds);
    std::printf("ffmpeg re-encode cpu: %.2f s\n", reencoded.cpuSeconds);
    std::printf("ffmpeg re-encode peak memory: %.1f MB\n", reencoded.peakMegabytes);
    std::printf("ffmpeg sound alone (AAC 192 kbit/s, 48 kHz stereo) cpu: %.2f s\n", sound.cpuSeconds);
    const bool ran = exported.wallSeconds > 0 && reencoded.wallSeconds > 0;
    if (ran) {
        printRatio("export / ffmpeg", exports, references, &bench::RunCost::wallSeconds);
        printRatio("export / ffmpeg cpu", exports, references, &bench::RunCost::cpuSeconds);
    }
    if (ran && reencodedWithSound.wallSeconds > 0) {
        std::printf("ffmpeg re-encode with the sound encoded (the earlier reference) cpu: %.2f s\n",
            reencodedWithSound.cpuSeconds);
        printRatio(
            "export / ffmpeg with the sound encoded", exports, referencesWithSound, &bench::RunCost::wallSeconds);
        printRatio(
            "export / ffmpeg with the sound encoded cpu", exports, referencesWithSound, &bench::RunCost::cpuSeconds);
    }
    if (ran && samePictures.wallSeconds > 0) {
        std::printf("ffmpeg re-encode of the export's own output (its pictures, same settings) cpu: %.2f s\n",
            samePictures.cpuSeconds);
        std::printf(
            "export / ffmpeg on the export's own output cpu: %.2f\n", exported.cpuSeconds / samePictures.cpuSeconds);
        std::printf("ffmpeg re-encode of the export's own output: %.2f s\n", samePictures.wallSeconds);
        std::printf(
            "export / ffmpeg on the export's own output: %.2f\n", exported.wallSeconds / samePictures.wallSeconds);
    }
    // The export's own account of its pipeline: each stage's busy time and share.
    QFile stageFile(stages);
    if (stageFile.open(QIODevice::ReadOnly))
        std::fputs(stageFile.readAll().constData(), stdout);
    return ran ? 0 : 1;
}
