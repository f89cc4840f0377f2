// The export speed limit: frames per second of a 1080p30 export drawn with the standard frame
// (gradient background, rounded plate with shadow, zoom 2x with motion blur, cursor) through
// the whole loop (decode, compositor with frames in flight, encode) at the balanced profile,
// against encoding the same decoded source with the same encoder settings and no compositing;
// their ratio; processor seconds beside wall seconds for both; the share of the full export's
// time in each pipeline stage; and the peak memory of a 60 s export.
#include "BenchOptions.h"
#include "BenchProcess.h"
#include "Core/Timeline/TimelineCompositionBuilder.h"
#include "Features/Export/ExportCompositorFrameRenderer.h"
#include "Features/Export/ExportInstruction.h"
#include "Platform/Media/ComposedMovieEncoder.h"
#include "Platform/Media/FFmpegMediaProbe.h"
#include "Platform/Media/TestPatternWriter.h"
#include "StandardExportProject.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QProcess>
#include <QTemporaryDir>

#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

using namespace velotrine;

namespace {

using Clock = std::chrono::steady_clock;

struct Run {
    double framesPerSecond = 0;
    double seconds = 0;
    double cpuSeconds = 0; // every thread of the process
    ComposedMovieStatistics statistics;
};

double processCpuSeconds()
{
    rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_utime.tv_sec + usage.ru_utime.tv_usec / 1e6 + usage.ru_stime.tv_sec + usage.ru_stime.tv_usec / 1e6;
}

void printStages(const char* name, const Run& run)
{
    const ComposedMovieStatistics& s = run.statistics;
    const double wall = std::max(s.wallSeconds, 1e-9);
    for (const ComposedMovieEncoder::PipelineStage& stage : ComposedMovieEncoder::pipelineStages(s))
        std::printf("%s stage %s: %.1f %% of wall\n", name, stage.name, 100 * stage.seconds / wall);
}

Run encode(const Composition& composition, CompositionFrameRenderer& renderer, const QString& out, double seconds,
    std::optional<CompositionTimeRange> range = std::nullopt)
{
    ComposedMovieJob job;
    job.composition = composition;
    job.renderer = &renderer;
    job.settings.quality = ExportSettings::QualityProfile::balanced;
    job.settings.bitrateMbps = 12;
    job.settings.frameRate = 30;
    job.size = QSize(1920, 1080);
    job.destination = out;
    job.durationSeconds = seconds;
    job.timeRange = range;
    job.sourceMaximumSize = QSize(1920, 1920);
    job.framesInFlight = qEnvironmentVariableIntValue("VELOTRINE_FRAMES_IN_FLIGHT");
    const auto start = Clock::now();
    const double cpuStart = processCpuSeconds();
    const ComposedMovieStatistics statistics = ComposedMovieEncoder::write(job);
    const double wall = std::chrono::duration<double>(Clock::now() - start).count();
    return { double(statistics.framesWritten) / wall, wall, processCpuSeconds() - cpuStart, statistics };
}

long peakResidentKilobytes()
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmHWM:", 0) == 0)
            return std::stol(line.substr(6));
    }
    return 0;
}

struct Setup {
    Composition composition;
    int screenTrackId = 0;
    std::shared_ptr<const ExportInstruction> instruction;
};

Setup prepare(const QString& package, const QString& recording, double seconds)
{
    const VelotrineProject project
        = bench::standardExportProject(seconds, { MediaRange { MediaTime { 0 }, MediaTime { seconds } } }, 0);
    const FFmpegMediaProbe probe;
    Setup setup;
    const auto screen = TimelineCompositionBuilder::insertScreenVideo(
        setup.composition, probe, recording, project.timeline.clips, seconds);
    setup.composition.addTrack(CompositionMediaType::audio).insertTimeRange(recording, 1, { 0, screen.duration }, 0);
    setup.screenTrackId = screen.trackId;
    const ExportRenderSnapshot snapshot
        = ExportRenderSnapshot::make(project, package, QSizeF(1920, 1080), screen.trackId,
            VideoFrameOrientation::Affine::identity(), {}, {}, ExportSettings::QualityProfile::balanced, 30);
    setup.instruction
        = std::make_shared<const ExportInstruction>(CompositionTimeRange { 0, screen.duration }, snapshot);
    return setup;
}

} // namespace

int main(int argc, char** argv)
{
    bench::readOptions(argc, argv);
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const double longSeconds = bench::fullOrSmoke(60.0, 1.0);
    const QStringList arguments = app.arguments();

    // The 60 s export runs in a process of its own, so its peak is its own.
    if (arguments.size() == 4 && arguments[1] == QLatin1String("--whole")) {
        const Setup setup = prepare(arguments[2], arguments[3], longSeconds);
        ExportCompositorFrameRenderer renderer(setup.instruction);
        const Run whole = encode(
            setup.composition, renderer, QDir(arguments[2]).filePath(QStringLiteral("whole.mp4")), longSeconds);
        std::printf("60 s export: %.1f s wall, %.1f frames/s\n", whole.seconds, whole.framesPerSecond);
        std::printf("60 s export cpu: %.1f s\n", whole.cpuSeconds);
        std::printf("60 s export peak memory: %.1f MB\n", peakResidentKilobytes() / 1024.0);
        return 0;
    }

    QTemporaryDir dir;
    QDir(dir.path()).mkpath(QStringLiteral("Media"));
    const QString recording = dir.filePath(QStringLiteral("Media/screen.mov"));
    const double sampleStart = bench::fullOrSmoke(5.0, 0.0);
    const double sampleSeconds = bench::fullOrSmoke(10.0, 0.5);
    TestPatternOptions options;
    options.durationSeconds = longSeconds;
    options.size = QSize(1920, 1080);
    options.audio = TestPatternAudio::aac;
    writeTestPattern(recording, options);

    const Setup setup = prepare(dir.path(), recording, longSeconds);
    const CompositionTimeRange sample { compositionTicks(sampleStart), compositionTicks(sampleSeconds) };
    SourcePassthroughRenderer passthrough(setup.screenTrackId);
    ExportCompositorFrameRenderer standard(setup.instruction);
    // A run lasts under two seconds, so one pair is at the mercy of a busy moment: the two
    // take turns and each side's median run counts.
    const int kTurns = bench::fullOrSmoke(3, 1);
    std::vector<Run> encodeOnlyRuns;
    std::vector<Run> fullRuns;
    for (int turn = 0; turn < kTurns; ++turn) {
        encodeOnlyRuns.push_back(encode(
            setup.composition, passthrough, dir.filePath(QStringLiteral("encode-only.mp4")), longSeconds, sample));
        fullRuns.push_back(
            encode(setup.composition, standard, dir.filePath(QStringLiteral("full.mp4")), longSeconds, sample));
    }
    const auto median = [](std::vector<Run> runs) {
        std::sort(runs.begin(), runs.end(), [](const Run& a, const Run& b) { return a.seconds < b.seconds; });
        return runs[runs.size() / 2];
    };
    const Run encodeOnly = median(encodeOnlyRuns);
    const Run full = median(fullRuns);
    if (const QByteArray dump = qgetenv("VELOTRINE_BENCH_DUMP"); !dump.isEmpty())
        QFile::copy(dir.filePath(QStringLiteral("full.mp4")), QString::fromUtf8(dump) + QStringLiteral("/full.mp4"));

    std::printf("median of %d runs each\n", kTurns);
    std::printf("encode-only 1080p30 balanced: %.1f frames/s\n", encodeOnly.framesPerSecond);
    std::printf("full export 1080p30 balanced, standard frame: %.1f frames/s\n", full.framesPerSecond);
    std::printf("full / encode-only: %.2f (target 0.90)\n", full.framesPerSecond / encodeOnly.framesPerSecond);
    std::printf("encode-only: %.2f s wall, %.2f s cpu\n", encodeOnly.seconds, encodeOnly.cpuSeconds);
    std::printf("full export: %.2f s wall, %.2f s cpu\n", full.seconds, full.cpuSeconds);
    printStages("encode-only", encodeOnly);
    printStages("full export", full);
    std::printf("frames in flight: %d\n", full.statistics.framesInFlight);
    std::fflush(stdout);

    QProcess child;
    child.setProcessChannelMode(QProcess::ForwardedChannels);
    bench::startThisBenchmark(child, { QStringLiteral("--whole"), dir.path(), recording });
    return bench::finishedWell(child) ? 0 : 1;
}
