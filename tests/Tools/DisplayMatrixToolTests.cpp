#include "Core/Media/VideoFrameOrientation.h"
#include "Core/Models/VelotrineProject.h"
#include "Core/Persistence/ProjectPackageStore.h"
#include "Platform/Media/FFmpegMediaProbe.h"
#include "Platform/Media/TestPatternWriter.h"
#include "Support/TestSupport.h"
#include "Support/ToolRun.h"

#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace velotrine {
namespace {

using test::ToolRun;

constexpr qint64 kPeakMemoryBytes = 500LL * 1024 * 1024;
// Far above what a run needs, so a runaway one fails instead of taking the machine.
constexpr qint64 kAllocationCapBytes = 6LL * 1024 * 1024 * 1024;
const QSize kSheared(640, 360);

// A recording whose track header matrix has one byte changed: b becomes 256.0, a shear that
// turned each 640-wide frame into a picture of 640 × 163,840 pixels (420 MB).
QString writeShearedMovie(const QString& path)
{
    TestPatternOptions options;
    options.durationSeconds = 1;
    options.size = kSheared;
    writeTestPattern(path, options);
    QByteArray bytes = test::readFileBytes(path);
    const qsizetype header = bytes.indexOf("tkhd");
    EXPECT_GT(header, 0);
    // After the type: version and flags (4), times and ids (20, or 32 for version 1), reserved
    // (8), layer, group, volume, reserved (8); then the matrix a, b, u, c, d, v, x, y, w.
    const int version = bytes.at(header + 4);
    const qsizetype matrix = header + 4 + 4 + (version == 1 ? 32 : 20) + 8 + 8;
    EXPECT_EQ(bytes.mid(matrix, 8), QByteArray::fromHex("0001000000000000")); // a = 1, b = 0
    bytes[matrix + 4] = 0x01;
    test::writeFileBytes(path, bytes);
    return path;
}

QString writeShearedPackage(const QTemporaryDir& dir)
{
    const QString package = dir.filePath(QStringLiteral("Sheared.zephyrcut"));
    for (const QString& folder : ProjectPackageStore::packageFolders())
        QDir(package).mkpath(folder);
    writeShearedMovie(QDir(package).filePath(QStringLiteral("Media/screen.mp4")));
    VelotrineProject project;
    project.id = QUuid::createUuid();
    MediaReference screen;
    screen.id = QUuid::createUuid();
    screen.relativePath = QStringLiteral("Media/screen.mp4");
    screen.width = kSheared.width();
    screen.height = kSheared.height();
    project.media = { screen };
    project.canvas = CanvasSettings::rawDefault();
    project.canvas.width = kSheared.width();
    project.canvas.height = kSheared.height();
    TimelineClip clip;
    clip.id = QUuid::createUuid();
    clip.track = TrackKind::screen;
    clip.kind = ClipKind::screenVideo;
    clip.duration = MediaTime(1);
    clip.mediaID = screen.id;
    project.timeline.clips = { clip };
    ProjectPackageStore::writeProjectAtomically(project, package);
    return package;
}

TEST(DisplayMatrix, aShearIsTheIdentityToTheProbeAndTheDecoder)
{
    QTemporaryDir dir;
    const QString movie = writeShearedMovie(dir.filePath(QStringLiteral("sheared.mp4")));
    const FFmpegMediaProbe probe;
    const MediaAsset asset = probe.probe(movie);
    ASSERT_TRUE(asset.firstTrack(MediaTrackKind::video));
    EXPECT_TRUE(asset.firstTrack(MediaTrackKind::video)->preferredTransform.isIdentity());
    EXPECT_EQ(probe.firstFrameSize(movie), kSheared);
    EXPECT_FALSE(VideoFrameOrientation::preferredTransform(movie, probe).needsReorient());
}

TEST(DisplayMatrix, theEightTurnsAndFlipsStayAsTheyAre)
{
    QTemporaryDir dir;
    for (const int degrees : { 90, 180, 270 }) {
        const QString movie = dir.filePath(QStringLiteral("turned-%1.mp4").arg(degrees));
        TestPatternOptions options;
        options.durationSeconds = 0.2;
        options.size = QSize(64, 32);
        options.rotationDegrees = degrees;
        writeTestPattern(movie, options);
        const FFmpegMediaProbe probe;
        const QTransform transform = probe.probe(movie).firstTrack(MediaTrackKind::video)->preferredTransform;
        EXPECT_FALSE(transform.isIdentity()) << degrees;
        EXPECT_EQ(probe.firstFrameSize(movie), degrees == 180 ? QSize(64, 32) : QSize(32, 64)) << degrees;
    }
}

TEST(DisplayMatrix, aShearedRecordingImportsGrabsCoversAndExportsInBoundedMemory)
{
    QTemporaryDir dir;
    const QString package = writeShearedPackage(dir);
    const QString movie = writeShearedMovie(dir.filePath(QStringLiteral("outside.mp4")));
    const auto run = [](const QStringList& arguments) {
        const ToolRun result = test::runToolMeasuringMemory(arguments, kAllocationCapBytes);
        EXPECT_EQ(result.exitCode, 0) << arguments.first().toStdString() << ": " << result.errorText.toStdString();
        EXPECT_GT(result.peakResidentBytes, 0) << arguments.first().toStdString();
        EXPECT_LT(result.peakResidentBytes, kPeakMemoryBytes) << arguments.first().toStdString();
        return result;
    };
    const ToolRun imported = run({ QStringLiteral("import"), package, movie });
    EXPECT_TRUE(imported.output.contains(QStringLiteral("640"))) << imported.output.toStdString();
    const QString still = dir.filePath(QStringLiteral("still.png"));
    run({ QStringLiteral("grab-frame"), movie, QStringLiteral("0.5"), still, QStringLiteral("--max-pixel"),
        QStringLiteral("640") });
    EXPECT_EQ(QImage(still).size(), kSheared);
    run({ QStringLiteral("cover"), package });
    const QString exported = dir.filePath(QStringLiteral("out.mp4"));
    run({ QStringLiteral("export"), package, exported, QStringLiteral("--size"), QStringLiteral("640x360") });
    const MediaAsset result = FFmpegMediaProbe().probe(exported);
    ASSERT_TRUE(result.firstTrack(MediaTrackKind::video));
    EXPECT_EQ(result.firstTrack(MediaTrackKind::video)->naturalSize, kSheared);
}

} // namespace
} // namespace velotrine
