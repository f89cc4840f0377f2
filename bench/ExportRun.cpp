// `velotrine-tool export` of a 60 s 1080p project with smart zoom, cursor and a gradient
// background (the real export service, headless), against `ffmpeg` re-encoding the same
// recording with the same encoder settings (libx264 veryfast, High, 12 Mbit/s, a key frame
// a second, no B-frames, AAC 192 kbit/s). Wall times and their ratio. The tool is found
// beside the build's bench folder, or at VELOTRINE_TOOL.
#include "Core/Persistence/ProjectPackageStore.h"
#include "Platform/Media/TestPatternWriter.h"
#include "StandardExportProject.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QProcess>
#include <QTemporaryDir>

#include <cstdio>

using namespace velotrine;

namespace {

constexpr double kSeconds = 60;

VelotrineProject benchProject()
{
    // Smart zoom: a zoom block every 10 s around a click, the pointer moving throughout.
    QList<MediaRange> zooms;
    for (int block = 0; block < 6; ++block)
        zooms.append(MediaRange { MediaTime { block * 10.0 + 1 }, MediaTime { block * 10.0 + 6 } });
    VelotrineProject project = bench::standardExportProject(kSeconds, zooms, 100);
    project.exportSettings.quality = ExportSettings::QualityProfile::balanced;
    project.exportSettings.bitrateMbps = 12;
    project.exportSettings.frameRate = 30;
    project.exportSettings.width = 1920;
    project.exportSettings.height = 1080;
    return project;
}

double runTimed(const QString& program, const QStringList& arguments)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    QElapsedTimer timer;
    timer.start();
    process.start(program, arguments);
    if (!process.waitForFinished(-1) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
        std::fprintf(stderr, "%s failed\n", qPrintable(program));
        return -1;
    }
    return timer.elapsed() / 1000.0;
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QString tool = qEnvironmentVariable("VELOTRINE_TOOL");
    if (tool.isEmpty())
        tool = QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("../tools/velotrine-tool"));

    QTemporaryDir dir;
    const QString package = dir.filePath(QStringLiteral("Bench.zephyrcut"));
    for (const QString& folder : ProjectPackageStore::packageFolders())
        QDir(package).mkpath(folder);
    const QString recording = QDir(package).filePath(QStringLiteral("Media/screen.mov"));
    TestPatternOptions options;
    options.durationSeconds = kSeconds;
    options.size = QSize(1920, 1080);
    options.audio = TestPatternAudio::aac;
    writeTestPattern(recording, options);
    ProjectPackageStore::writeProjectAtomically(benchProject(), QDir(package).filePath(QStringLiteral("project.json")));

    const double exportSeconds
        = runTimed(tool, { QStringLiteral("export"), package, dir.filePath(QStringLiteral("out.mp4")) });
    const double ffmpegSeconds = runTimed(QStringLiteral("ffmpeg"),
        { QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-y"), QStringLiteral("-i"), recording,
            QStringLiteral("-c:v"), QStringLiteral("libx264"), QStringLiteral("-preset"), QStringLiteral("veryfast"),
            QStringLiteral("-profile:v"), QStringLiteral("high"), QStringLiteral("-b:v"), QStringLiteral("12M"),
            QStringLiteral("-g"), QStringLiteral("30"), QStringLiteral("-bf"), QStringLiteral("0"),
            QStringLiteral("-pix_fmt"), QStringLiteral("yuv420p"), QStringLiteral("-c:a"), QStringLiteral("aac"),
            QStringLiteral("-b:a"), QStringLiteral("192k"), dir.filePath(QStringLiteral("ffmpeg.mp4")) });
    std::printf("velotrine-tool export, 60 s 1080p with zoom, cursor and background: %.2f s\n", exportSeconds);
    std::printf("ffmpeg re-encode of the same recording, same encoder settings: %.2f s\n", ffmpegSeconds);
    if (exportSeconds > 0 && ffmpegSeconds > 0)
        std::printf("export / ffmpeg: %.2f\n", exportSeconds / ffmpegSeconds);
    return exportSeconds > 0 && ffmpegSeconds > 0 ? 0 : 1;
}
