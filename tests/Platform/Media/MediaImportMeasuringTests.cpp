#include "Core/Media/MediaImport.h"
#include "Core/Media/MediaImportProbe.h"

#include "Platform/Media/FFmpegMediaProbe.h"
#include "Platform/Media/TestPatternWriter.h"
#include "Support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace velotrine {
namespace {

using namespace MediaImportService;

TEST(MediaImportMeasuring, importsAFolderOfRealMediaInNameOrder)
{
    QTemporaryDir outside;
    QTemporaryDir package;
    ASSERT_TRUE(outside.isValid() && package.isValid());
    QDir(outside.path()).mkpath(QStringLiteral("Trip"));
    TestPatternOptions movie;
    movie.durationSeconds = 2.0;
    writeTestPattern(outside.filePath(QStringLiteral("Trip/clip.mov")), movie);
    TestPatternOptions sound;
    sound.hasVideo = false;
    sound.audio = TestPatternAudio::aac;
    sound.durationSeconds = 1.0;
    writeTestPattern(outside.filePath(QStringLiteral("Trip/song.m4a")), sound);
    ASSERT_TRUE(QFile::rename(
        outside.filePath(QStringLiteral("Trip/song.m4a")), outside.filePath(QStringLiteral("Trip/song.M4A"))));
    test::writeFileBytes(outside.filePath(QStringLiteral("Trip/notes.txt")), "notes");
    test::writeFileBytes(outside.filePath(QStringLiteral("Trip/.x.mov")), "hidden");

    const FFmpegMediaProbe mediaProbe;
    const QList<PreparedItem> items
        = importFilesNow({ outside.filePath(QStringLiteral("Trip")) }, package.path(), mediaProbe);
    ASSERT_EQ(items.size(), 2);
    EXPECT_EQ(items[0].media.relativePath, QStringLiteral("Media/Imported/Trip/clip.mov"));
    EXPECT_EQ(items[0].kind, Kind::video);
    ASSERT_TRUE(items[0].media.duration);
    EXPECT_NEAR(items[0].media.duration->seconds, 2.0, 0.05);
    EXPECT_EQ(items[0].media.width, 320);
    EXPECT_EQ(items[0].media.height, 240);
    EXPECT_EQ(items[0].clipKind, ClipKind::broll);
    EXPECT_EQ(items[1].media.relativePath, QStringLiteral("Audio/Imported/Trip/song.M4A"));
    EXPECT_EQ(items[1].clipKind, ClipKind::music);
    EXPECT_EQ(items[1].defaultTrack, TrackKind::music);
    EXPECT_FALSE(items[1].media.width);
}

// What holds no picture or sound this program can decode is left out and named; the rest
// comes in. With nothing left, the import fails with the names.
TEST(MediaImportMeasuring, filesThatCannotBeDecodedAreLeftOutByName)
{
    QTemporaryDir outside;
    QTemporaryDir package;
    ASSERT_TRUE(outside.isValid() && package.isValid());
    QDir(outside.path()).mkpath(QStringLiteral("Trip"));
    TestPatternOptions movie;
    movie.durationSeconds = 1.0;
    const QString good = outside.filePath(QStringLiteral("Trip/a good clip.mov"));
    writeTestPattern(good, movie);
    QFile whole(good);
    ASSERT_TRUE(whole.open(QIODevice::ReadOnly));
    const QByteArray bytes = whole.readAll();
    struct Bad {
        const char* name;
        QByteArray bytes;
        const char* reason;
    };
    const Bad bad[] = {
        { "empty.mp4", {}, "\u201Cempty.mp4\u201D is empty" },
        { "letter.mp4", "Dear reader, this is no movie.", "\u201Cletter.mp4\u201D is not a movie" },
        { "truncated.mov", bytes.left(bytes.size() / 3), "\u201Ctruncated.mov\u201D is not a movie" },
        { "still.png", "\x89PNG\r\n\x1a\n broken", "\u201Cstill.png\u201D is not a movie" },
    };
    for (const Bad& file : bad)
        test::writeFileBytes(outside.filePath(QStringLiteral("Trip/") + QString::fromUtf8(file.name)), file.bytes);

    const FFmpegMediaProbe mediaProbe;
    QStringList refused;
    const QList<PreparedItem> items = importFilesNow({ outside.filePath(QStringLiteral("Trip")) }, package.path(),
        mediaProbe, {}, [&](const QString& reason) { refused.append(reason); });
    ASSERT_EQ(items.size(), 1);
    EXPECT_EQ(items[0].media.relativePath, QStringLiteral("Media/Imported/Trip/a good clip.mov"));
    ASSERT_EQ(refused.size(), qsizetype(std::size(bad)));
    for (const Bad& file : bad) {
        SCOPED_TRACE(file.name);
        EXPECT_EQ(refused.filter(QString::fromUtf8(file.reason)).size(), 1) << refused.join(u'|').toStdString();
        EXPECT_FALSE(QFileInfo::exists(package.filePath(QStringLiteral("Media/Imported/Trip/") + file.name)));
    }
    ASSERT_TRUE(QFile::remove(good));
    try {
        importFilesNow({ outside.filePath(QStringLiteral("Trip")) }, package.path(), mediaProbe);
        ADD_FAILURE() << "nothing is left to import";
    } catch (const std::exception& error) {
        EXPECT_TRUE(QString::fromUtf8(error.what()).contains(QStringLiteral("\u201Cletter.mp4\u201D is not a movie")))
            << error.what();
    }
}

TEST(MediaImportMeasuring, measuresTurnedShortAndSoundOnlyFiles)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    TestPatternOptions portrait;
    portrait.size = QSize(1920, 1080);
    portrait.rotationDegrees = 90;
    portrait.durationSeconds = 0.2;
    const QString turned = folder.filePath(QStringLiteral("portrait.mov"));
    writeTestPattern(turned, portrait);

    TestPatternOptions blip;
    blip.hasVideo = false;
    blip.audio = TestPatternAudio::pcm;
    blip.durationSeconds = 0.01;
    const QString shortSound = folder.filePath(QStringLiteral("blip.wav"));
    writeTestPattern(shortSound, blip);

    TestPatternOptions soundOnly;
    soundOnly.hasVideo = false;
    soundOnly.audio = TestPatternAudio::aac;
    soundOnly.durationSeconds = 1.0;
    const QString soundMovie = folder.filePath(QStringLiteral("sound.mov"));
    writeTestPattern(soundMovie, soundOnly);

    const FFmpegMediaProbe mediaProbe;
    const MediaMeasurement portraitSize = probe(turned, Kind::video, mediaProbe);
    EXPECT_EQ(portraitSize.width, 1080);
    EXPECT_EQ(portraitSize.height, 1920);
    EXPECT_EQ(orientedVideoDimensions(turned, mediaProbe), QSize(1080, 1920));

    const MediaMeasurement blipMeasure = probe(shortSound, Kind::audio, mediaProbe);
    ASSERT_TRUE(blipMeasure.duration);
    EXPECT_DOUBLE_EQ(*blipMeasure.duration, 0.05);

    ASSERT_EQ(classify(soundMovie), Kind::video);
    const MediaMeasurement sound = probe(soundMovie, Kind::video, mediaProbe);
    ASSERT_TRUE(sound.duration);
    EXPECT_NEAR(*sound.duration, 1.0, 0.1);
    EXPECT_FALSE(sound.width);
    EXPECT_FALSE(sound.height);
}

} // namespace
} // namespace velotrine
