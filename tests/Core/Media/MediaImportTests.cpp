#include "Core/Media/MediaImport.h"
#include "Core/Media/MediaImportCollection.h"
#include "Core/Media/MediaImportProbe.h"

#include "Core/Utilities/VelotrineError.h"
#include "Support/FakeMediaProbe.h"
#include "Support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace velotrine {
namespace {

using namespace MediaImportService;

class MediaImportTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(m_outside.isValid() && m_package.isValid()); }

    QString outside(const QString& relative) const { return m_outside.filePath(relative); }
    QString package() const { return m_package.path(); }
    QString inPackage(const QString& relative) const { return m_package.filePath(relative); }

    // A fake movie the probe knows at its path inside the package once copied there.
    void knowMovie(const QString& packageRelative, double seconds, QSize size)
    {
        MediaAsset asset;
        asset.path = QFileInfo(package()).canonicalFilePath() + u'/' + packageRelative;
        asset.durationSeconds = seconds;
        MediaTrack video;
        video.kind = MediaTrackKind::video;
        video.naturalSize = size;
        asset.tracks.push_back(video);
        m_probe.add(asset);
    }

    QTemporaryDir m_outside;
    QTemporaryDir m_package;
    test::FakeMediaProbe m_probe;
};

TEST_F(MediaImportTest, folderImportKeepsItsStructureSkipsTextAndHiddenFilesAndOrdersByName)
{
    test::writeFileBytes(outside("Trip/clip.mov"), "movie");
    test::writeFileBytes(outside("Trip/song.M4A"), "sound");
    test::writeFileBytes(outside("Trip/notes.txt"), "text");
    test::writeFileBytes(outside("Trip/.x.mov"), "hidden");
    knowMovie(QStringLiteral("Media/Imported/Trip/clip.mov"), 2.0, QSize(320, 240));

    const QList<PreparedItem> items = importFilesNow({ outside("Trip") }, package(), m_probe);
    ASSERT_EQ(items.size(), 2);
    EXPECT_EQ(items[0].media.relativePath, QStringLiteral("Media/Imported/Trip/clip.mov"));
    EXPECT_EQ(items[0].kind, Kind::video);
    EXPECT_EQ(items[0].clipKind, ClipKind::broll);
    EXPECT_EQ(items[0].defaultTrack, TrackKind::broll);
    EXPECT_EQ(items[0].media.duration, MediaTime(2.0));
    EXPECT_EQ(items[0].media.width, 320);
    EXPECT_EQ(items[0].media.height, 240);
    EXPECT_FALSE(items[0].media.isExternal);
    EXPECT_EQ(items[1].media.relativePath, QStringLiteral("Audio/Imported/Trip/song.M4A"));
    EXPECT_EQ(items[1].kind, Kind::audio);
    EXPECT_EQ(items[1].clipKind, ClipKind::music);
    EXPECT_EQ(items[1].defaultTrack, TrackKind::music);
    EXPECT_FALSE(items[1].media.width);
    EXPECT_NE(items[0].media.id, items[1].media.id);
    EXPECT_FALSE(QFileInfo::exists(inPackage("Media/Imported/Trip/.x.mov")));
    EXPECT_EQ(test::readFileBytes(inPackage("Media/Imported/Trip/clip.mov")), "movie");
}

TEST_F(MediaImportTest, importingAFolderFromInsideThePackageLeavesItsFilesAsTheyAre)
{
    test::writeFileBytes(outside("Trip/clip.mov"), "movie");
    test::writeFileBytes(outside("Trip/Day 1/still.png"), "png bytes");
    importFilesNow({ outside("Trip") }, package(), m_probe);

    // The bin's own folder dropped again: each source is its destination.
    const QList<PreparedItem> again = importFilesNow({ inPackage("Media/Imported/Trip") }, package(), m_probe);
    ASSERT_EQ(again.size(), 2);
    EXPECT_EQ(test::readFileBytes(inPackage("Media/Imported/Trip/clip.mov")), "movie");
    EXPECT_EQ(test::readFileBytes(inPackage("Media/Imported/Trip/Day 1/still.png")), "png bytes");

    // An outside folder of the same name never changes the files that media may use: its
    // files take the next free names beside them.
    test::writeFileBytes(outside("Trip/clip.mov"), "newer movie");
    const QList<PreparedItem> outsideAgain = importFilesNow({ outside("Trip") }, package(), m_probe);
    ASSERT_EQ(outsideAgain.size(), 2);
    EXPECT_EQ(outsideAgain[0].media.relativePath, QStringLiteral("Media/Imported/Trip/clip-2.mov"));
    EXPECT_EQ(outsideAgain[1].media.relativePath, QStringLiteral("Media/Imported/Trip/Day 1/still-2.png"));
    EXPECT_EQ(test::readFileBytes(inPackage("Media/Imported/Trip/clip.mov")), "movie");
    EXPECT_EQ(test::readFileBytes(inPackage("Media/Imported/Trip/clip-2.mov")), "newer movie");
    importFilesNow({ outside("Trip") }, package(), m_probe);
    EXPECT_EQ(test::readFileBytes(inPackage("Media/Imported/Trip/clip-3.mov")), "newer movie");
    EXPECT_EQ(QDir(inPackage("Media/Imported/Trip")).entryList(QDir::Files | QDir::Hidden).size(), 3)
        << "no temporary file is left beside the copies";
}

TEST_F(MediaImportTest, theHookHearsOfEveryCopyBeforeItIsWritten_andAFailedImportRemovesWhatItCopied)
{
    test::writeFileBytes(outside("Trip/a.mov"), "first");
    test::writeFileBytes(outside("Trip/b.mov"), "second");
    test::writeFileBytes(outside("Trip/c.wav"), "third");
    // The audio copy fails: its folder is a file, so nothing can be made below it.
    test::writeFileBytes(inPackage("Audio/Imported/Trip"), "in the way");
    QStringList told;
    QStringList existedWhenTold;
    const ImportDestinationHook hook = [&](const QString& relative) {
        told.append(relative);
        if (QFileInfo::exists(inPackage(relative)))
            existedWhenTold.append(relative);
    };
    EXPECT_ANY_THROW(importFilesNow({ outside("Trip") }, package(), m_probe, hook));
    EXPECT_EQ(told,
        (QStringList { QStringLiteral("Media/Imported/Trip/a.mov"), QStringLiteral("Media/Imported/Trip/b.mov") }));
    EXPECT_TRUE(existedWhenTold.isEmpty());
    EXPECT_FALSE(QFileInfo::exists(inPackage("Media/Imported/Trip/a.mov")));
    EXPECT_FALSE(QFileInfo::exists(inPackage("Media/Imported/Trip/b.mov")));
    EXPECT_EQ(test::readFileBytes(inPackage("Audio/Imported/Trip")), "in the way");

    // A file already at its destination is not copied, so the hook is not told of it.
    QFile::remove(inPackage("Audio/Imported/Trip"));
    told.clear();
    const QList<PreparedItem> items = importFilesNow({ outside("Trip") }, package(), m_probe, hook);
    ASSERT_EQ(items.size(), 3);
    EXPECT_EQ(told.size(), 3);
    told.clear();
    importFilesNow({ inPackage("Media/Imported/Trip") }, package(), m_probe, hook);
    EXPECT_TRUE(told.isEmpty());
}

TEST_F(MediaImportTest, namesCopiesUniquelyAndImportsARepeatedFileOnce)
{
    const QString clip = outside("My Clip.MOV");
    test::writeFileBytes(clip, "movie");
    const QList<PreparedItem> first = importFilesNow({ clip, clip, outside("./My Clip.MOV") }, package(), m_probe);
    ASSERT_EQ(first.size(), 1);
    const QList<PreparedItem> second = importFilesNow({ clip }, package(), m_probe);
    ASSERT_EQ(second.size(), 1);
    const QRegularExpression pattern(QStringLiteral("^My Clip-[0-9A-F]{8}\\.MOV$"));
    const QString firstName = QFileInfo(first[0].media.relativePath).fileName();
    const QString secondName = QFileInfo(second[0].media.relativePath).fileName();
    EXPECT_TRUE(pattern.match(firstName).hasMatch()) << firstName.toStdString();
    EXPECT_TRUE(pattern.match(secondName).hasMatch()) << secondName.toStdString();
    EXPECT_NE(firstName, secondName);
}

TEST_F(MediaImportTest, uniqueFileNameCutsBlankAndLongStems)
{
    const QString folder = outside("dest");
    QDir().mkpath(folder);
    struct Case {
        QString source;
        QString fallback;
        QString pattern;
    };
    const Case cases[] = {
        { QString(60, u'a') + QStringLiteral(".mp4"), QStringLiteral("media"),
            QString(48, u'a') + QStringLiteral("-[0-9A-F]{8}\\.mp4") },
        { QStringLiteral("   .png"), QStringLiteral("media"), QStringLiteral("media-[0-9A-F]{8}\\.png") },
        { QStringLiteral(" .png"), QStringLiteral("asset"), QStringLiteral("asset-[0-9A-F]{8}\\.png") },
        { QStringLiteral("noext"), QStringLiteral("media"), QStringLiteral("noext-[0-9A-F]{8}") },
    };
    for (const Case& c : cases) {
        const QString name = uniqueFileName(outside(c.source), folder, c.fallback);
        EXPECT_TRUE(QRegularExpression(u'^' + c.pattern + u'$').match(name).hasMatch()) << name.toStdString();
    }
}

TEST_F(MediaImportTest, collectionOrdersNaturallyNamesBlankFoldersAndSkipsPackagesAndLinkLoops)
{
    test::writeFileBytes(outside("clip 10.mov"), "x");
    test::writeFileBytes(outside("clip 2.mov"), "x");
    const QStringList files = collectMediaFiles({ outside("clip 10.mov"), outside("clip 2.mov") });
    ASSERT_EQ(files.size(), 2);
    EXPECT_TRUE(files[0].endsWith(QStringLiteral("clip 2.mov")));

    test::writeFileBytes(outside("   /a.mov"), "x");
    test::writeFileBytes(outside("   /Old.zephyrcut/Media/screen.mov"), "x");
    ASSERT_TRUE(QFile::link(outside("   "), outside("   /loop")));
    const QList<ImportEntry> entries = collectImportEntries({ outside("   ") });
    ASSERT_EQ(entries.size(), 1);
    EXPECT_EQ(entries[0].relativeSubpath, QStringLiteral("Folder/a.mov"));

    knowMovie(QStringLiteral("Media/Imported/Folder/a.mov"), 1.0, QSize(64, 64));
    const QList<PreparedItem> items = importFilesNow({ outside("   ") }, package(), m_probe);
    ASSERT_EQ(items.size(), 1);
    EXPECT_EQ(items[0].media.relativePath, QStringLiteral("Media/Imported/Folder/a.mov"));
}

TEST_F(MediaImportTest, aFolderOfTextFilesFailsWithoutMakingAFolder)
{
    test::writeFileBytes(outside("Notes/a.txt"), "x");
    test::writeFileBytes(outside("Notes/b.txt"), "x");
    try {
        importFilesNow({ outside("Notes"), outside("missing.mov") }, package(), m_probe);
        FAIL() << "no error";
    } catch (const VelotrineError& error) {
        EXPECT_EQ(
            error.errorDescription(), QStringLiteral("Edit could not be applied: No supported media files found"));
    }
    EXPECT_FALSE(QFileInfo::exists(inPackage("Media")));
    EXPECT_FALSE(QFileInfo::exists(inPackage("Audio")));
}

TEST_F(MediaImportTest, theBackgroundImportCarriesItsError)
{
    auto probe = std::make_shared<test::FakeMediaProbe>();
    QFuture<QList<PreparedItem>> future = importFiles({ outside("nothing.txt") }, package(), probe);
    EXPECT_THROW(future.waitForFinished(), VelotrineError);
}

TEST_F(MediaImportTest, cursorImagesGoToTheCursorFolder)
{
    test::writeFileBytes(outside("arrow.png"), "png");
    const QString relative = importCursorImage(outside("arrow.png"), package());
    EXPECT_TRUE(
        QRegularExpression(QStringLiteral("^Media/Cursors/arrow-[0-9A-F]{8}\\.png$")).match(relative).hasMatch())
        << relative.toStdString();
    EXPECT_EQ(test::readFileBytes(inPackage(relative)), "png");
}

TEST_F(MediaImportTest, measuresImagesWithoutDecodingAndGivesThemThreeSeconds)
{
    QImage image(1920, 1080, QImage::Format_RGB32);
    image.fill(Qt::gray);
    ASSERT_TRUE(image.save(outside("still.png")));
    test::writeFileBytes(outside("broken.png"), "not a picture");
    const MediaMeasurement still = probe(outside("still.png"), Kind::image, m_probe);
    EXPECT_EQ(still, (MediaMeasurement { 3.0, 1920, 1080 }));
    const MediaMeasurement broken = probe(outside("broken.png"), Kind::image, m_probe);
    EXPECT_EQ(broken, (MediaMeasurement { 3.0, std::nullopt, std::nullopt }));
}

TEST_F(MediaImportTest, measuresTimedMediaFromTheProbe)
{
    const auto asset = [&](const char* name, double seconds, std::optional<QSize> video, QTransform matrix = {}) {
        MediaAsset a;
        a.path = outside(QString::fromUtf8(name));
        a.durationSeconds = seconds;
        if (video) {
            MediaTrack track;
            track.kind = MediaTrackKind::video;
            track.naturalSize = *video;
            track.preferredTransform = matrix;
            a.tracks.push_back(track);
        }
        MediaTrack sound;
        sound.kind = MediaTrackKind::audio;
        a.tracks.push_back(sound);
        m_probe.add(a);
        return a.path;
    };
    struct Case {
        QString path;
        Kind kind;
        MediaMeasurement expected;
    };
    const QString portrait = asset("portrait.mov", 4, QSize(1920, 1080), QTransform(0, 1, -1, 0, 1080, 0));
    const QString decoded = asset("decoded.mp4", 4, QSize(1920, 1080));
    m_probe.setFirstFrameSize(decoded, QSize(960, 540));
    const QString tiny = asset("tiny.mp4", 4, QSize(1920, 1080));
    m_probe.setFirstFrameSize(tiny, QSize(1, 1));
    const Case cases[] = {
        { asset("short.wav", 0.01, std::nullopt), Kind::audio, { 0.05, std::nullopt, std::nullopt } },
        { asset("sound.mov", 2, std::nullopt), Kind::video, { 2.0, std::nullopt, std::nullopt } },
        { portrait, Kind::video, { 4.0, 1080, 1920 } },
        { decoded, Kind::video, { 4.0, 960, 540 } },
        { tiny, Kind::video, { 4.0, 1920, 1080 } },
        { asset("endless.mp4", std::numeric_limits<double>::infinity(), QSize(8, 8)), Kind::video,
            { std::nullopt, 8, 8 } },
        { outside("unknown.mp4"), Kind::video, {} },
        { outside("unknown.m4a"), Kind::audio, {} },
    };
    for (const Case& c : cases)
        EXPECT_EQ(probe(c.path, c.kind, m_probe), c.expected) << c.path.toStdString();
}

TEST_F(MediaImportTest, refreshDimensionsFillsOnlyWhatIsMissing)
{
    test::writeFileBytes(inPackage("Media/Imported/clip.mov"), "movie");
    knowMovie(QStringLiteral("Media/Imported/clip.mov"), 9.0, QSize(640, 480));
    MediaReference media;
    media.relativePath = QStringLiteral("Media/Imported/clip.mov");
    media.width = 1;
    media.height = 1;
    media.duration = MediaTime(2.0);
    const MediaReference refreshed = refreshDimensions(media, package(), m_probe);
    EXPECT_EQ(refreshed.width, 640);
    EXPECT_EQ(refreshed.height, 480);
    EXPECT_EQ(refreshed.duration, MediaTime(2.0));

    // A path without its "Media/" prefix is found under Media/.
    media.relativePath = QStringLiteral("Imported/clip.mov");
    media.duration.reset();
    EXPECT_EQ(refreshDimensions(media, package(), m_probe).duration, MediaTime(9.0));
    media.relativePath = QStringLiteral("../clip.mov");
    EXPECT_EQ(refreshDimensions(media, package(), m_probe), media);
}

} // namespace
} // namespace velotrine
