#include "Core/Media/MediaLibraryPath.h"

#include "Core/Utilities/Uuid.h"
#include "Support/TestSupport.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace velotrine {
namespace {

using namespace MediaLibraryPath;

TEST(MediaLibraryPath, libraryFolder_mapsPackagePathsToBinFolders)
{
    const std::pair<const char*, std::optional<QString>> cases[] = {
        { "Audio/Imported/Trip/Day 1/song.m4a", QStringLiteral("Imported/Trip/Day 1") },
        { "Media/Imported", QStringLiteral("Imported") },
        { "Media/Imported/screen.mov", QStringLiteral("Imported") },
        { "Media/Freeze/a/b.png", QStringLiteral("Generated/Freeze") },
        { "Media/Freeze/2F1C.png", QStringLiteral("Generated/Freeze") },
        { "Audio/Generated/Voiceover/take.m4a", QStringLiteral("Generated/Audio/Voiceover") },
        { "Audio/clicks.caf", QStringLiteral("Generated/Audio") },
        { "Audio/System.M4A", QStringLiteral("Recording") },
        { "Media/screen.mov", QStringLiteral("Recording") },
        { "screen.mov", QStringLiteral("Recording") },
        { "Media/Cursors/arrow.png", std::nullopt },
        { "Proxies/screen_proxy_720.mov", std::nullopt },
        { "Media/.trash/X_a.png", std::nullopt },
        { "Thumbnails/cover.jpg", std::nullopt },
        { "Media/other.mov", std::nullopt },
        { "/", std::nullopt },
        { "", std::nullopt },
        { "Media/Imported/../../../../home/u/x/a.mov", std::nullopt },
        { "Media/Imported/Clips/./a.mov", std::nullopt },
        { "Media//Imported/Clips/a.mov", std::nullopt },
        { "Audio/Generated/../clicks.caf", std::nullopt },
        { "/Media/Imported/a.mov", std::nullopt },
    };
    for (const auto& [path, expected] : cases)
        EXPECT_EQ(libraryFolder(QString::fromUtf8(path)), expected) << path;
}

TEST(MediaLibraryPath, childBinFolder_walksDownOneLevelAtATime)
{
    const QString song = QStringLiteral("Audio/Imported/Trip/Day 1/song.m4a");
    EXPECT_EQ(childBinFolder(song, std::nullopt), QStringLiteral("Imported"));
    EXPECT_EQ(childBinFolder(song, QStringLiteral("Imported")), QStringLiteral("Trip"));
    EXPECT_EQ(childBinFolder(song, QStringLiteral("Imported/Trip")), QStringLiteral("Day 1"));
    EXPECT_EQ(childBinFolder(QStringLiteral("Media/Imported/clip.mov"), QStringLiteral("Imported")), std::nullopt);
    const QString take = QStringLiteral("Audio/Generated/Voiceover/take.m4a");
    EXPECT_EQ(childBinFolder(take, std::nullopt), QStringLiteral("Generated"));
    EXPECT_EQ(childBinFolder(take, QStringLiteral("Generated")), std::nullopt);
}

TEST(MediaLibraryPath, diskURL_prefersTheFolderThatExists)
{
    QTemporaryDir package;
    ASSERT_TRUE(package.isValid());
    const QDir root(package.path());
    const auto at = [&](const char* relative) { return QDir::cleanPath(root.filePath(QString::fromUtf8(relative))); };
    const QString trip = QStringLiteral("Imported/Trip");
    EXPECT_EQ(diskURL(trip, package.path()), at("Media/Imported/Trip")) << "neither exists";
    root.mkpath(QStringLiteral("Audio/Imported/Trip"));
    EXPECT_EQ(diskURL(trip, package.path()), at("Audio/Imported/Trip"));
    root.mkpath(QStringLiteral("Media/Imported/Trip"));
    EXPECT_EQ(diskURL(trip, package.path()), at("Media/Imported/Trip"));
    EXPECT_EQ(diskURL(QStringLiteral("Generated"), package.path()), at("Audio/Generated"));
    EXPECT_EQ(diskURL(QStringLiteral("Generated/Freeze/x"), package.path()), at("Media/Freeze"));
    EXPECT_EQ(diskURL(QStringLiteral("Generated/Audio/Voice"), package.path()), at("Audio/Generated/Voice"));
    EXPECT_EQ(diskURL(QStringLiteral("Generated/Other"), package.path()), at("Audio/Generated"));
    EXPECT_EQ(diskURL(QStringLiteral("Recording"), package.path()), at("Media"));
    EXPECT_EQ(diskURL(QStringLiteral("Elsewhere"), package.path()), std::nullopt);
}

TEST(MediaLibraryPath, importedDiskFolder_followsTheFileKindAndTrimsSlashes)
{
    const QString placeholder = QStringLiteral("Media/Imported/placeholder");
    EXPECT_EQ(importedDiskFolder(placeholder, QStringLiteral("Imported")), QStringLiteral("Media/Imported"));
    EXPECT_EQ(
        importedDiskFolder(placeholder, QStringLiteral("Imported//Trip/")), QStringLiteral("Media/Imported/Trip"));
    EXPECT_EQ(importedDiskFolder(QStringLiteral("Audio/x.m4a"), QStringLiteral("Imported/Trip")),
        QStringLiteral("Audio/Imported/Trip"));
}

TEST(MediaLibraryPath, captureSessionMicrophoneURL_takesTheLastListedMicrophone)
{
    QTemporaryDir package;
    ASSERT_TRUE(package.isValid());
    test::writeFileBytes(package.filePath(QStringLiteral("Audio/microphone.m4a")), "a");
    test::writeFileBytes(package.filePath(QStringLiteral("Audio/Take 2/MICROPHONE.m4a")), "b");
    const auto reference = [](const char* path) {
        MediaReference media;
        media.id = makeUuid();
        media.relativePath = QString::fromUtf8(path);
        return media;
    };
    const QList<MediaReference> both { reference("Audio/microphone.m4a"), reference("Audio/Take 2/MICROPHONE.m4a") };
    const std::optional<QString> found = captureSessionMicrophoneURL(package.path(), both);
    ASSERT_TRUE(found);
    EXPECT_EQ(QFileInfo(*found).canonicalFilePath(),
        QFileInfo(package.filePath(QStringLiteral("Audio/Take 2/MICROPHONE.m4a"))).canonicalFilePath());

    // A missing or escaping reference falls back to the recorded track.
    for (const char* path : { "Audio/gone/microphone.m4a", "../microphone.m4a" }) {
        const std::optional<QString> fallback = captureSessionMicrophoneURL(package.path(), { reference(path) });
        ASSERT_TRUE(fallback) << path;
        EXPECT_TRUE(fallback->endsWith(QStringLiteral("/Audio/microphone.m4a"))) << path;
    }
}

} // namespace
} // namespace velotrine
