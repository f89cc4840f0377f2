#include "Core/Media/MediaMetadataRefresh.h"
#include "Core/Models/VelotrineProject.h"

#include "Support/FakeMediaProbe.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace velotrine {
namespace {

MediaReference refreshEntry(int n, const QString& path)
{
    MediaReference media;
    media.id = QUuid(QStringLiteral("00000000-0000-4000-8000-%1").arg(n, 12, 10, QLatin1Char('0')));
    media.relativePath = path;
    return media;
}

TEST(MediaMetadataRefresh, readsAgainOnlyWhatLacksMetadata_insideThePackage)
{
    QTemporaryDir package;
    const QString root = QFileInfo(package.path()).canonicalFilePath();
    VelotrineProject project;
    MediaReference complete = refreshEntry(1, QStringLiteral("Media/a.mov"));
    complete.duration = MediaTime(3);
    complete.width = 640;
    complete.height = 480;
    MediaReference thin = refreshEntry(2, QStringLiteral("Media/b.mov"));
    thin.width = 1;
    thin.height = 1;
    thin.duration = MediaTime(2);
    const MediaReference sound = refreshEntry(3, QStringLiteral("Audio/voice.m4a"));
    const MediaReference outside = refreshEntry(4, QStringLiteral("../elsewhere.mov"));
    const MediaReference unreadable = refreshEntry(5, QStringLiteral("Media/gone.mov"));
    project.media = { complete, thin, sound, outside, unreadable };
    EXPECT_EQ(
        MediaMetadataRefresh::needingMetadata(project), (QList<MediaReference> { thin, sound, outside, unreadable }));

    test::FakeMediaProbe probe;
    probe.addMovie(root + QStringLiteral("/Media/b.mov"), 2);
    probe.addSound(root + QStringLiteral("/Audio/voice.m4a"), 4.5);
    probe.addMovie(QDir::cleanPath(root + QStringLiteral("/../elsewhere.mov")), 9);
    const QList<MediaReference> updates
        = MediaMetadataRefresh::refreshAsync(MediaMetadataRefresh::needingMetadata(project), package.path(), probe)
              .result();
    ASSERT_EQ(updates.size(), 2);
    EXPECT_EQ(updates[0].id, thin.id);
    EXPECT_EQ(updates[0].width, 1920);
    EXPECT_EQ(updates[0].height, 1080);
    EXPECT_EQ(updates[1].id, sound.id);
    EXPECT_EQ(updates[1].duration, MediaTime(4.5));
    EXPECT_FALSE(updates[1].width.has_value());
}

} // namespace
} // namespace velotrine
