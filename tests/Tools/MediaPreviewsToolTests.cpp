#include "Core/Models/VelotrineProject.h"
#include "Core/Persistence/ProjectPackageStore.h"
#include "Platform/Media/TestPatternWriter.h"
#include "Support/TestPaths.h"
#include "Support/TestSupport.h"

#include <QDir>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace velotrine {
namespace {

MediaReference media(const QString& relativePath)
{
    MediaReference reference;
    reference.id = QUuid::createUuid();
    reference.relativePath = relativePath;
    return reference;
}

TEST(MediaPreviewsTool, writesTheTileSheetOnceEveryLoadHasEnded)
{
    QTemporaryDir dir;
    const QString package = dir.filePath("Bin.zephyrcut");
    for (const QString& folder : ProjectPackageStore::packageFolders())
        QDir(package).mkpath(folder);
    TestPatternOptions movie;
    movie.durationSeconds = 1;
    movie.audio = TestPatternAudio::aac;
    writeTestPattern(package + "/Media/clip.mp4", movie);
    TestPatternOptions sound;
    sound.durationSeconds = 1;
    sound.hasVideo = false;
    sound.audio = TestPatternAudio::pcm;
    writeTestPattern(package + "/Audio/tone.wav", sound);
    QImage picture(64, 128, QImage::Format_RGB32);
    picture.fill(Qt::darkGreen);
    ASSERT_TRUE(picture.save(package + "/Media/tall.png"));
    test::writeFileBytes(package + "/Media/notes.txt", "notes");

    VelotrineProject project;
    project.id = QUuid::createUuid();
    project.media = { media("Media/clip.mp4"), media("Audio/tone.wav"), media("Media/tall.png"),
        media("Media/notes.txt"), media("../outside.mov") };
    test::writeFileBytes(package + "/project.json", project.toDocumentData());

    const QString sheet = dir.filePath("sheet.png");
    QProcess process;
    process.start(test::toolPath(), { "media-previews", package, sheet, "--size", "32" });
    ASSERT_TRUE(process.waitForFinished(480000));
    ASSERT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();
    const QString out = QString::fromUtf8(process.readAllStandardOutput());
    EXPECT_TRUE(out.contains("Media/clip.mp4\timage")) << out.toStdString();
    EXPECT_TRUE(out.contains("Audio/tone.wav\twaveform 256\t1.00s sound")) << out.toStdString();
    EXPECT_TRUE(out.contains("Media/tall.png\timage 48x96")) << out.toStdString();
    EXPECT_TRUE(out.contains("Media/notes.txt\tfailed")) << out.toStdString();
    EXPECT_TRUE(out.contains("../outside.mov\tfailed")) << out.toStdString();
    const QImage written(sheet);
    EXPECT_FALSE(written.isNull());
    EXPECT_GT(written.height(), written.width() / 6); // two palette bands

    process.start(test::toolPath(), { "media-previews", package });
    ASSERT_TRUE(process.waitForFinished(480000));
    EXPECT_EQ(process.exitCode(), 2);
    EXPECT_TRUE(process.readAllStandardError().contains("usage: velotrine-tool media-previews"));
}

} // namespace
} // namespace velotrine
