// What a title far longer than its box costs: `velotrine-tool export` of a 4 s 640x360
// recording with and without one title of 100,000 characters (wall time and peak memory of
// each, and their ratios), and with a short title of the same style (what any title costs);
// and with ten such titles (each text of its own) over one another on a 1920x1080 canvas (the
// whole export, target under 10 s);
// `velotrine-tool cover` of the project with the long title, of a project of 5,000 titles each
// longer than its box can show (5,000 characters: 5,000 of 100,000 would be half a gigabyte of
// project file), one after another, and of the recording with one short title. The tool is
// found beside the build's bench folder, or at VELOTRINE_TOOL (another build's, to compare;
// VELOTRINE_BENCH_KEEP keeps the packages). Arguments: the title's length (100000), the cover
// project's count of titles (5000) and their length (5000).
#include "BenchOptions.h"
#include "BenchProcess.h"
#include "BenchTimeline.h"
#include "LargeProject.h"

#include "Core/Persistence/ProjectPackageStore.h"
#include "Platform/Media/TestPatternWriter.h"

#include <QCoreApplication>
#include <QDir>
#include <QGuiApplication>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>

using namespace velotrine;

namespace {

// The projects' length.
double projectSeconds() { return bench::fullOrSmoke(4.0, 1.0); }
const QSize kSize(640, 360);

QString longText(qsizetype characters)
{
    const QString sentence
        = QStringLiteral("The quick brown fox jumps over the lazy dog; pack my box with five dozen jugs. ");
    QString text;
    text.reserve(characters);
    while (text.size() < characters)
        text += sentence;
    text.truncate(characters);
    return text;
}

TimelineClip title(const QString& text, double start, double duration, std::int64_t lane)
{
    TimelineClip clip;
    clip.id = QUuid::createUuid();
    clip.kind = ClipKind::title;
    clip.track = TrackKind::overlays;
    clip.layerIndex = lane;
    clip.start = MediaTime { start };
    clip.duration = MediaTime { duration };
    clip.textStyle = TextClipStyle::titleDefault(text);
    clip.textStyle->shadow = true;
    clip.textStyle->shadowBlur = 12;
    clip.transform.width = 0.6;
    clip.transform.height = 0.3;
    return clip;
}

// A package holding the 4 s recording, with `titles` over it, on a canvas of the recording's
// size or another.
QString package(const QTemporaryDir& dir, const QString& name, const QList<TimelineClip>& titles, QSize canvas = kSize)
{
    const QString path = dir.filePath(name + QStringLiteral(".zephyrcut"));
    for (const QString& folder : ProjectPackageStore::packageFolders())
        QDir(path).mkpath(folder);
    TestPatternOptions options;
    options.durationSeconds = projectSeconds();
    options.size = kSize;
    options.audio = TestPatternAudio::aac;
    writeTestPattern(QDir(path).filePath(QStringLiteral("Media/screen.mov")), options);
    VelotrineProject project;
    project.id = QUuid::createUuid();
    MediaReference screen;
    screen.id = QUuid::createUuid();
    screen.relativePath = QStringLiteral("Media/screen.mov");
    screen.width = kSize.width();
    screen.height = kSize.height();
    screen.duration = MediaTime { projectSeconds() };
    project.media = { screen };
    project.canvas = CanvasSettings::rawDefault();
    project.canvas.width = canvas.width();
    project.canvas.height = canvas.height();
    TimelineClip clip = bench::screenClip(0, projectSeconds(), 0);
    clip.id = QUuid::createUuid();
    clip.mediaID = screen.id;
    project.timeline.clips = { clip };
    project.timeline.clips += titles;
    project.interactionSounds.clicksEnabled = false;
    project.interactionSounds.typingEnabled = false;
    ProjectPackageStore::writeProjectAtomically(project, QDir(path).filePath(QStringLiteral("project.json")));
    return path;
}

void print(const char* what, const bench::RunCost& cost)
{
    std::printf("%s: %.2f s\n", what, cost.wallSeconds);
    std::printf("%s peak memory: %.1f MB\n", what, cost.peakMegabytes);
}

} // namespace

int main(int argc, char** argv)
{
    bench::readOptions(argc, argv);
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const QString tool = bench::velotrineTool();
    const QStringList arguments = app.arguments();
    const qsizetype characters
        = arguments.size() > 1 ? std::max(arguments[1].toLongLong(), 1LL) : bench::fullOrSmoke(100000LL, 100LL);
    const int titles = arguments.size() > 2 ? std::max(arguments[2].toInt(), 1) : bench::fullOrSmoke(5000, 2);
    const qsizetype crowdedCharacters
        = arguments.size() > 3 ? std::max(arguments[3].toLongLong(), 1LL) : bench::fullOrSmoke(5000LL, 10LL);

    QTemporaryDir dir;
    // For measuring another build's tool by hand: the packages stay.
    if (qEnvironmentVariableIsSet("VELOTRINE_BENCH_KEEP")) {
        dir.setAutoRemove(false);
        std::printf("packages kept in %s\n", qPrintable(dir.path()));
    }
    const QString text = longText(characters);
    const QString plain = package(dir, QStringLiteral("Plain"), {});
    const QString titled = package(dir, QStringLiteral("Titled"), { title(text, 0, projectSeconds(), 0) });
    // The titles one after another, a second each, as a long lesson's would lie.
    const QString crowdedText = longText(crowdedCharacters);
    QList<TimelineClip> many;
    for (int i = 0; i < titles; ++i)
        many.append(title(crowdedText, i, 1, 0));
    const QString crowded = package(dir, QStringLiteral("Crowded"), many);
    QList<TimelineClip> ten;
    for (int i = 0; i < 10; ++i) {
        TimelineClip clip = title(QString::number(i) + text, 0, projectSeconds(), i);
        clip.transform.y = 0.05 + 0.1 * i;
        ten.append(clip);
    }
    // On a new project's canvas, each title's text covering most of it.
    const QString tenTitled = package(dir, QStringLiteral("TenTitles"), ten, QSize(1920, 1080));
    const QString single
        = package(dir, QStringLiteral("Single"), { title(QStringLiteral("A short title"), 0, projectSeconds(), 0) });

    bench::printLoadAverage("load average before the runs");
    const QString size = QStringLiteral("%1x%2").arg(kSize.width()).arg(kSize.height());
    auto exportOf = [&](const QString& path) {
        return bench::runMeasured(tool,
            { QStringLiteral("export"), path, dir.filePath(QFileInfo(path).baseName() + QStringLiteral(".mp4")),
                QStringLiteral("--size"), size });
    };
    const bench::RunCost without = exportOf(plain);
    const bench::RunCost with = exportOf(titled);
    const bench::RunCost withShort = exportOf(single);
    const bench::RunCost withTen = exportOf(tenTitled);
    const bench::RunCost longCover = bench::runMeasured(tool, { QStringLiteral("cover"), titled });
    const bench::RunCost cover = bench::runMeasured(tool, { QStringLiteral("cover"), crowded });
    const bench::RunCost shortCover = bench::runMeasured(tool, { QStringLiteral("cover"), single });
    bench::printLoadAverage("load average after the runs");

    std::printf("title length: %lld characters\n", static_cast<long long>(characters));
    print("export of 4 s at 640x360 without the title", without);
    print("export of 4 s at 640x360 with the title", with);
    print("export of 4 s at 640x360 with a short title of the same style", withShort);
    print("export of 4 s at 640x360 with ten such titles (target under 10 s)", withTen);
    if (without.wallSeconds > 0 && with.wallSeconds > 0) {
        std::printf("export time with / without: %.2f\n", with.wallSeconds / without.wallSeconds);
        std::printf("export peak memory with / without: %.2f\n", with.peakMegabytes / without.peakMegabytes);
    }
    print("cover of the project with the title", longCover);
    std::printf("cover project: %d titles of %lld characters\n", titles, static_cast<long long>(crowdedCharacters));
    print("cover of the crowded project", cover);
    print("cover of one short title", shortCover);
    const bool ran
        = without.wallSeconds > 0 && with.wallSeconds > 0 && withTen.wallSeconds > 0 && cover.wallSeconds > 0;
    return ran ? 0 : 1;
}
