#include "Core/Models/VelotrineProject.h"
#include "Core/Persistence/ProjectPackageStore.h"
#include "Platform/Media/FFmpegMediaProbe.h"
#include "Platform/Media/TestPatternWriter.h"
#include "Support/EventLoopWait.h"
#include "Support/FullDisk.h"
#include "Support/InteractionTestEvents.h"
#include "Support/TestPaths.h"
#include "Support/TestSupport.h"
#include "Support/ToolRun.h"
#include "Support/VectorExportFixture.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace velotrine {
namespace {

using test::runTool;
using test::ToolRun;

// A package with a 2 s (or `seconds`) recording of coded frames and one screen clip over it.
QString writeExportPackage(const QTemporaryDir& dir, double seconds = 2)
{
    const QString package = dir.filePath(QStringLiteral("Demo.zephyrcut"));
    for (const QString& folder : ProjectPackageStore::packageFolders())
        QDir(package).mkpath(folder);
    TestPatternOptions options;
    options.durationSeconds = seconds;
    options.size = QSize(320, 180);
    writeTestPattern(QDir(package).filePath(QStringLiteral("Media/screen.mov")), options);
    VelotrineProject project;
    project.id = QUuid::createUuid();
    MediaReference screen;
    screen.id = QUuid::createUuid();
    screen.relativePath = QStringLiteral("Media/screen.mov");
    screen.width = 320;
    screen.height = 180;
    project.media = { screen };
    project.canvas = CanvasSettings::rawDefault();
    project.canvas.width = 320;
    project.canvas.height = 180;
    TimelineClip clip;
    clip.id = QUuid::createUuid();
    clip.track = TrackKind::screen;
    clip.kind = ClipKind::screenVideo;
    clip.duration = MediaTime(seconds);
    clip.mediaID = screen.id;
    clip.transform.maskShape = LayerTransform::MaskShape::rectangle;
    project.timeline.clips = { clip };
    ProjectPackageStore::writeProjectAtomically(project, QDir(package).filePath(QStringLiteral("project.json")));
    return package;
}

TEST(ExportTool, exportsAMovieAndPrintsItsPhasesAndProgress)
{
    QTemporaryDir dir;
    const QString package = writeExportPackage(dir);
    const QString out = dir.filePath(QStringLiteral("Demo.mov"));
    const ToolRun run = runTool({ QStringLiteral("export"), package, out, QStringLiteral("--size"),
        QStringLiteral("320x180"), QStringLiteral("--range"), QStringLiteral("0.5-1.5") });
    ASSERT_EQ(run.exitCode, 0) << qPrintable(run.errorText);
    EXPECT_TRUE(run.output.contains(QStringLiteral("phase rendering \"Rendering video\u2026\"")))
        << qPrintable(run.output);
    EXPECT_TRUE(run.output.contains(QStringLiteral("progress 1.0000")));
    EXPECT_TRUE(run.output.contains(QStringLiteral("phase idle")));
    const MediaAsset movie = FFmpegMediaProbe().probe(out);
    ASSERT_TRUE(movie.firstTrack(MediaTrackKind::video));
    EXPECT_NEAR(movie.firstTrack(MediaTrackKind::video)->durationSeconds, 1.0, 0.05);

    const ToolRun bad
        = runTool({ QStringLiteral("export"), package, out, QStringLiteral("--format"), QStringLiteral("tiff") });
    EXPECT_EQ(bad.exitCode, 2);
    const ToolRun missing = runTool({ QStringLiteral("export"), dir.filePath(QStringLiteral("none.zephyrcut")), out });
    EXPECT_EQ(missing.exitCode, 1);
}

// The last line the tool wrote on standard error.
QString lastErrorLine(const ToolRun& run)
{
    const QStringList lines = run.errorText.trimmed().split(u'\n');
    return lines.isEmpty() ? QString() : lines.last().trimmed();
}

// What the tool says of a failure is the failure's text alone, no internal code after it; an
// export to a full disk says it could not go on exporting.
TEST(VelotrineTool, aFailureIsSaidInItsOwnWords_andAFullDiskStopsEveryExportSayingSo)
{
    QTemporaryDir dir;
    const QString recorded = writeExportPackage(dir, 1);
    const QString drawn = dir.filePath(QStringLiteral("Drawn.zephyrcut"));
    ASSERT_TRUE(test::writeVectorFixturePackage(drawn, test::vectorFixtureProject()));
    const QString broken = dir.filePath(QStringLiteral("broken.m4a"));
    test::writeFileBytes(broken, QByteArray(20000, '\x5a'));
    test::SmallTmpfs disk(4 * 1024 * 1024);
    if (!disk.isMounted())
        GTEST_SKIP() << "mounting a small tmpfs needs root";
    const QString full = QStringLiteral("Not enough disk space to continue exporting.");
    const QString picture = disk.filePath(QStringLiteral("frame.png"));
    const auto exportTo = [&](const QString& package, const char* format) {
        return QStringList { QStringLiteral("export"), package,
            disk.filePath(QStringLiteral("out.") + QLatin1String(format)), QStringLiteral("--format"),
            QLatin1String(format), QStringLiteral("--size"), QStringLiteral("320x180") };
    };
    const struct {
        QStringList arguments;
        bool fullDisk;
        QString error;
    } cases[] = {
        { exportTo(drawn, "svg"), true, full },
        { exportTo(drawn, "lottie"), true, full },
        { exportTo(recorded, "webp"), true, full },
        { exportTo(recorded, "gif"), true, full },
        { exportTo(recorded, "mp4"), true, full },
        { exportTo(recorded, "png"), true, full },
        { { QStringLiteral("grab-frame"), dir.filePath(QStringLiteral("none.mov")), QStringLiteral("0"), picture },
            false, QStringLiteral("Missing media file: none.mov") },
        { { QStringLiteral("grab-frame"), broken, QStringLiteral("0"), picture }, false,
            QStringLiteral("\u201cbroken.m4a\u201d is damaged and cannot be read as sound or picture.") },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.arguments.join(u' ').toStdString());
        if (c.fullDisk)
            disk.fillLeaving(0);
        const ToolRun run = runTool(c.arguments);
        disk.freeSpace();
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_EQ(lastErrorLine(run), c.error) << qPrintable(run.errorText);
        const QStringList left = QDir(disk.filePath({})).entryList(QDir::Files | QDir::Hidden);
        EXPECT_TRUE(left.isEmpty()) << "nothing is left of a failed run: " << left.join(u' ').toStdString();
    }
}

TEST(VelotrineTool, withoutACommandForHelpOrWithAnUnknownOneItListsEveryCommandsUsage)
{
    const QStringList usages { "export PACKAGE OUT [--format", "number-text VALUE", "project-load PACKAGE [OUT.json]",
        "project-roundtrip IN.json OUT.json", "record --seconds N", "render-frame PACKAGE TIME OUT.png" };
    struct Case {
        QStringList arguments;
        int exitCode;
        bool onStandardOutput;
    };
    const Case cases[] = {
        { {}, 2, false },
        { { "--help" }, 0, true },
        { { "-h" }, 0, true },
        { { "frobnicate" }, 2, false },
    };
    for (const Case& entry : cases) {
        const ToolRun run = runTool(entry.arguments);
        EXPECT_EQ(run.exitCode, entry.exitCode) << qPrintable(entry.arguments.join(' '));
        const QString& text = entry.onStandardOutput ? run.output : run.errorText;
        for (const QString& usage : usages)
            EXPECT_TRUE(text.contains(usage)) << qPrintable(entry.arguments.join(' ')) << ": " << qPrintable(text);
    }
    EXPECT_TRUE(runTool({ "frobnicate" }).errorText.contains("unknown command: frobnicate\n"));
    const ToolRun one = runTool({ "render-frame", "--help" });
    EXPECT_EQ(one.exitCode, 0);
    EXPECT_EQ(one.output, "usage: velotrine-tool render-frame PACKAGE TIME OUT.png [--size WxH]\n");
}

TEST(ExportTool, argumentsOutsideTheirRangeFailWithAClearMessageAndWriteNothing)
{
    QTemporaryDir dir;
    const QString package = writeExportPackage(dir);
    const QString out = dir.filePath(QStringLiteral("Demo.mov"));
    struct Case {
        QStringList arguments;
        const char* message;
    };
    const Case cases[] = {
        { { "export", package, out, "--range", "5-2" }, "bad option: --range 5-2 (expected START-END in seconds" },
        { { "export", package, out, "--range", "1-1" }, "bad option: --range 1-1" },
        { { "export", package, out, "--range", "-1-2" }, "bad option: --range -1-2" },
        { { "export", package, out, "--range", "nan-2" }, "bad option: --range nan-2" },
        { { "export", package, out, "--size", "0x180" }, "bad option: --size 0x180 (expected WIDTHxHEIGHT" },
        { { "export", package, out, "--quality", "ultra" }, "bad option: --quality ultra (expected one of web" },
        { { "export", package, out, "--size" }, "missing value for --size" },
        { { "render-frame", package, "-1", dir.filePath("f.png") }, "not a time: -1" },
        { { "render-frame", package, "1", dir.filePath("f.png"), "--size", "wide" }, "bad size: wide" },
    };
    for (const Case& entry : cases) {
        const ToolRun run = runTool(entry.arguments);
        EXPECT_EQ(run.exitCode, 2) << qPrintable(entry.arguments.join(' '));
        EXPECT_TRUE(run.errorText.contains(QString::fromUtf8(entry.message)))
            << qPrintable(entry.arguments.join(' ')) << ": " << qPrintable(run.errorText);
    }
    EXPECT_FALSE(QFileInfo::exists(out));
    EXPECT_FALSE(QFileInfo::exists(dir.filePath("f.png")));
}

TEST(ExportTool, aSizeBeyondTheQualitysLimitSaysWhatItUsed)
{
    QTemporaryDir dir;
    const QString package = writeExportPackage(dir);
    const QString out = dir.filePath(QStringLiteral("Big.mp4"));
    const ToolRun run
        = runTool({ "export", package, out, "--size", "8000x4500", "--quality", "balanced", "--range", "0-0.2" });
    ASSERT_EQ(run.exitCode, 0) << qPrintable(run.errorText);
    EXPECT_TRUE(run.output.contains("size 1920x1080 used instead of 8000x4500")) << qPrintable(run.output);
    const MediaAsset movie = FFmpegMediaProbe().probe(out);
    ASSERT_TRUE(movie.firstTrack(MediaTrackKind::video));
    EXPECT_EQ(movie.firstTrack(MediaTrackKind::video)->naturalSize, QSize(1920, 1080));
}

TEST(ExportTool, renderFrameDrawsOneFrameThroughTheCompositor)
{
    QTemporaryDir dir;
    const QString package = writeExportPackage(dir);
    const QString out = dir.filePath(QStringLiteral("frame.png"));
    const ToolRun run = runTool({ QStringLiteral("render-frame"), package, QStringLiteral("1.0"), out });
    ASSERT_EQ(run.exitCode, 0) << qPrintable(run.errorText);
    const QImage frame(out);
    ASSERT_FALSE(frame.isNull());
    EXPECT_EQ(frame.size(), QSize(320, 180));
    EXPECT_EQ(testPatternFrameIndex(frame.convertToFormat(QImage::Format_RGB32)), 30);
}

// A take whose program was killed has only the project its start wrote (no clip) beside its
// recording: the tool repairs it as the application does and draws the recording.
TEST(ExportTool, anUnopenedKilledTakeShowsItsRecording)
{
    QTemporaryDir dir;
    const QString package = dir.filePath(QStringLiteral("Killed.zephyrcut"));
    for (const QString& folder : ProjectPackageStore::packageFolders())
        QDir(package).mkpath(folder);
    TestPatternOptions options;
    options.durationSeconds = 2;
    options.size = QSize(320, 180);
    writeTestPattern(QDir(package).filePath(QStringLiteral("Media/screen.mov")), options);
    VelotrineProject started = VelotrineProject::newUntitled(320, 180);
    started.canvas = CanvasSettings::rawDefault(); // the picture edge to edge, for its frame number
    started.canvas.width = 320;
    started.canvas.height = 180;
    ProjectPackageStore::writeProjectAtomically(started, QDir(package).filePath(QStringLiteral("project.json")));
    const QString out = dir.filePath(QStringLiteral("frame.png"));
    const ToolRun run = runTool({ QStringLiteral("render-frame"), package, QStringLiteral("1.0"), out });
    ASSERT_EQ(run.exitCode, 0) << qPrintable(run.errorText);
    const QImage frame(out);
    ASSERT_FALSE(frame.isNull());
    EXPECT_EQ(testPatternFrameIndex(frame.convertToFormat(QImage::Format_RGB32)), 30);
}

// A take whose desktop drew the pointer into the picture gets no second cursor drawn over it.
TEST(ExportTool, renderFrameDrawsNoCursorOverAPictureThatShowsThePointer)
{
    QTemporaryDir dir;
    const QString package = writeExportPackage(dir);
    const QString projectFile = QDir(package).filePath(QStringLiteral("project.json"));
    const auto render = [&](const QString& name) {
        const QString out = dir.filePath(name);
        const ToolRun run = runTool({ QStringLiteral("render-frame"), package, QStringLiteral("1.0"), out });
        EXPECT_EQ(run.exitCode, 0) << qPrintable(run.errorText);
        return QImage(out).convertToFormat(QImage::Format_RGB32);
    };
    const QImage plain = render(QStringLiteral("plain.png"));

    QFile file(projectFile);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    VelotrineProject project = VelotrineProject::fromDocumentData(file.readAll());
    project.interactions.captureWidth = 320;
    project.interactions.captureHeight = 180;
    for (int i = 0; i <= 120; ++i)
        project.interactions.events.append(
            test::interactionEvent(i / 60.0, InteractionEventKind::move, 0.3 + i * 0.002, 0.5));
    ProjectPackageStore::writeProjectAtomically(project, projectFile);
    const QImage drawn = render(QStringLiteral("drawn.png"));

    project.interactions.cursorInPicture = true;
    ProjectPackageStore::writeProjectAtomically(project, projectFile);
    const QImage inPicture = render(QStringLiteral("in-picture.png"));

    ASSERT_FALSE(plain.isNull());
    EXPECT_NE(drawn, plain); // the recorded pointer is drawn over an ordinary take
    EXPECT_EQ(inPicture, plain);
}

TEST(ExportTool, anExportKilledMidwayLeavesNothingBesideTheDestination)
{
    QTemporaryDir dir;
    const QString package = writeExportPackage(dir, 10);
    const QString destinationFolder = dir.filePath(QStringLiteral("out"));
    QDir().mkpath(destinationFolder);
    for (const char* name : { "Demo.mp4", "Demo.mov" }) {
        SCOPED_TRACE(name);
        QProcess process;
        QByteArray output;
        QObject::connect(
            &process, &QProcess::readyReadStandardOutput, [&] { output += process.readAllStandardOutput(); });
        process.start(test::toolPath(),
            { QStringLiteral("export"), package, QDir(destinationFolder).filePath(QString::fromLatin1(name)),
                QStringLiteral("--size"), QStringLiteral("1280x720") });
        ASSERT_TRUE(process.waitForStarted());
        // Killed once the movie is well under way (its temporary holds frames by then).
        ASSERT_TRUE(
            test::waitUntil([&] { return output.contains("progress 0.6") || output.contains("progress 0.7"); }, 120000))
            << output.toStdString();
        process.kill();
        process.waitForFinished();
        EXPECT_EQ(
            QDir(destinationFolder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList {});
    }
}

// A file that is there but cannot be decoded is named with what is wrong: grab-frame does not
// call it missing, and the export does not ask to wait for a proxy that nothing is making.
TEST(ExportTool, mediaThatCannotBeDecodedIsNamedInTheError)
{
    QTemporaryDir dir;
    const QString package = writeExportPackage(dir);
    const QString screen = QDir(package).filePath(QStringLiteral("Media/screen.mov"));
    const QString cut = dir.filePath(QStringLiteral("cut.mov"));
    ASSERT_TRUE(QFile::copy(screen, cut));
    ASSERT_TRUE(QFile(cut).resize(600)); // its header and nothing after
    const QString still = dir.filePath(QStringLiteral("still.png"));

    const ToolRun undecodable = runTool({ QStringLiteral("grab-frame"), cut, QStringLiteral("0.5"), still });
    EXPECT_EQ(undecodable.exitCode, 1);
    // Its header and nothing after: the file is damaged.
    EXPECT_TRUE(undecodable.errorText.contains(
        QStringLiteral("\u201Ccut.mov\u201D is damaged and cannot be read as sound or picture.")))
        << qPrintable(undecodable.errorText);
    EXPECT_FALSE(undecodable.errorText.contains(QStringLiteral("Missing"))) << qPrintable(undecodable.errorText);
    const ToolRun absent = runTool(
        { QStringLiteral("grab-frame"), dir.filePath(QStringLiteral("none.mov")), QStringLiteral("0.5"), still });
    EXPECT_EQ(absent.exitCode, 1);
    EXPECT_TRUE(absent.errorText.contains(QStringLiteral("Missing media file: none.mov")))
        << qPrintable(absent.errorText);
    EXPECT_FALSE(QFile::exists(still));

    ASSERT_TRUE(QFile(screen).resize(600));
    const QString out = dir.filePath(QStringLiteral("Demo.mp4"));
    const ToolRun exported = runTool({ QStringLiteral("export"), package, out });
    EXPECT_EQ(exported.exitCode, 1);
    EXPECT_TRUE(exported.errorText.contains(QStringLiteral("Export failed: The screen recording \u201Cscreen.mov\u201D "
                                                           "could not be decoded: the file is damaged and cannot be "
                                                           "read as sound or picture")))
        << qPrintable(exported.errorText);
    EXPECT_FALSE(exported.errorText.contains(QStringLiteral("Wait for the edit proxy")));
    EXPECT_FALSE(QFile::exists(out));
}

// GIF and WebP fail as movies do when a source stops decoding part-way, instead of leaving
// its pictures out: here a picture-in-picture movie cut in half.
TEST(ExportTool, anAnimationWhoseSourceStopsDecodingFailsNamingIt)
{
    QTemporaryDir dir;
    const QString package = writeExportPackage(dir);
    const QString overlay = QDir(package).filePath(QStringLiteral("Media/overlay.mkv"));
    TestPatternOptions options;
    options.durationSeconds = 2;
    options.size = QSize(160, 90);
    writeTestPattern(overlay, options);
    ASSERT_TRUE(QFile(overlay).resize(QFileInfo(overlay).size() / 2));
    const QString document = QDir(package).filePath(QStringLiteral("project.json"));
    QFile file(document);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    VelotrineProject project = VelotrineProject::fromDocumentData(file.readAll());
    file.close();
    MediaReference media;
    media.id = QUuid::createUuid();
    media.relativePath = QStringLiteral("Media/overlay.mkv");
    media.duration = MediaTime(2);
    media.width = 160;
    media.height = 90;
    project.media.append(media);
    TimelineClip clip;
    clip.id = QUuid::createUuid();
    clip.track = TrackKind::broll;
    clip.kind = ClipKind::broll;
    clip.duration = MediaTime(2);
    clip.sourceOut = MediaTime(2);
    clip.mediaID = media.id;
    project.timeline.clips.append(clip);
    ProjectPackageStore::writeProjectAtomically(project, document);

    for (const char* format : { "gif", "webp" }) {
        SCOPED_TRACE(format);
        const QString out = dir.filePath(QStringLiteral("Demo.") + QString::fromLatin1(format));
        const ToolRun run = runTool({ QStringLiteral("export"), package, out, QStringLiteral("--format"),
            QString::fromLatin1(format), QStringLiteral("--size"), QStringLiteral("320x180") });
        EXPECT_EQ(run.exitCode, 1) << qPrintable(run.output);
        EXPECT_TRUE(run.errorText.contains(QStringLiteral("overlay.mkv"))) << qPrintable(run.errorText);
        EXPECT_FALSE(QFile::exists(out));
    }
}

// Adds the package's picture at `relativePath` to its media and as image clips of `seconds` at
// each start.
void addImageClips(const QString& package, const QString& relativePath, const QList<double>& starts, double seconds)
{
    const QString document = QDir(package).filePath(QStringLiteral("project.json"));
    QFile file(document);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    VelotrineProject project = VelotrineProject::fromDocumentData(file.readAll());
    file.close();
    MediaReference media;
    media.id = QUuid::createUuid();
    media.relativePath = relativePath;
    project.media.append(media);
    for (const double start : starts) {
        TimelineClip clip;
        clip.id = QUuid::createUuid();
        clip.track = TrackKind::images;
        clip.kind = ClipKind::image;
        clip.start = MediaTime(start);
        clip.duration = MediaTime(seconds);
        clip.mediaID = media.id;
        project.timeline.clips.append(clip);
    }
    ProjectPackageStore::writeProjectAtomically(project, document);
}

// An image clip whose file cannot be decoded is left out of the picture, and the export says
// so: it succeeds with a warning its result shows, told once for the file.
TEST(ExportTool, anImageThatCannotBeDecodedIsLeftOutWithAWarning)
{
    QTemporaryDir dir;
    const QString package = writeExportPackage(dir);
    test::writeFileBytes(QDir(package).filePath(QStringLiteral("Media/broken.png")), QByteArray("not a picture", 13));
    addImageClips(package, QStringLiteral("Media/broken.png"), { 0.0, 1.0 }, 1);

    const QString out = dir.filePath(QStringLiteral("Demo.mp4"));
    const ToolRun run
        = runTool({ QStringLiteral("export"), package, out, QStringLiteral("--size"), QStringLiteral("320x180") });
    ASSERT_EQ(run.exitCode, 0) << qPrintable(run.errorText);
    const QString warning
        = QStringLiteral("warning The image \u201Cbroken.png\u201D could not be decoded and was left out.\n");
    EXPECT_EQ(run.output.count(warning), 1) << qPrintable(run.output);
    EXPECT_TRUE(QFile::exists(out));

    // A still of a time the image is shown at says the same.
    const QString still = dir.filePath(QStringLiteral("Demo.png"));
    const ToolRun stillRun = runTool({ QStringLiteral("export"), package, still, QStringLiteral("--format"),
        QStringLiteral("png"), QStringLiteral("--size"), QStringLiteral("320x180") });
    ASSERT_EQ(stillRun.exitCode, 0) << qPrintable(stillRun.errorText);
    EXPECT_EQ(stillRun.output.count(warning), 1) << qPrintable(stillRun.output);
    EXPECT_TRUE(QFile::exists(still));

    // A project whose images decode has nothing to warn of.
    const ToolRun clean = runTool({ QStringLiteral("export"), writeExportPackage(dir, 1),
        dir.filePath(QStringLiteral("Clean.mp4")), QStringLiteral("--size"), QStringLiteral("320x180") });
    ASSERT_EQ(clean.exitCode, 0) << qPrintable(clean.errorText);
    EXPECT_FALSE(clean.output.contains(QStringLiteral("warning"))) << qPrintable(clean.output);
}

// A HEIC picture on the timeline draws in an export as a PNG would.
TEST(ExportTool, aHeicImageClipDrawsInTheExport)
{
    const QString encoder = QStandardPaths::findExecutable(QStringLiteral("heif-enc"));
    if (encoder.isEmpty())
        VELOTRINE_SKIP_WITHOUT("heif-enc (libheif-examples) is not installed");
    QTemporaryDir dir;
    const QString package = writeExportPackage(dir);
    QImage red(320, 180, QImage::Format_RGB32);
    red.fill(QColor(220, 30, 30));
    const QString png = dir.filePath(QStringLiteral("red.png"));
    ASSERT_TRUE(red.save(png));
    const QString heic = QDir(package).filePath(QStringLiteral("Media/photo.heic"));
    ASSERT_EQ(
        QProcess::execute(encoder, { QStringLiteral("-q"), QStringLiteral("95"), QStringLiteral("-o"), heic, png }), 0);
    addImageClips(package, QStringLiteral("Media/photo.heic"), { 0.0 }, 2);

    const QString still = dir.filePath(QStringLiteral("Still.png"));
    const ToolRun run = runTool({ QStringLiteral("export"), package, still, QStringLiteral("--format"),
        QStringLiteral("png"), QStringLiteral("--size"), QStringLiteral("320x180") });
    ASSERT_EQ(run.exitCode, 0) << qPrintable(run.errorText);
    EXPECT_FALSE(run.output.contains(QStringLiteral("warning"))) << qPrintable(run.output);
    const QColor centre = QImage(still).pixelColor(160, 90);
    EXPECT_GT(centre.red(), 180) << centre.name().toStdString();
    EXPECT_LT(centre.green(), 70) << centre.name().toStdString();
    EXPECT_LT(centre.blue(), 70) << centre.name().toStdString();
}

} // namespace
} // namespace velotrine
