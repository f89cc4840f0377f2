// Which clip, media, aspect, file and time the zoom placement preview reads a still from.

#include "Core/Timeline/ZoomPreviewSource.h"

#include "Core/Models/VelotrineProject.h"
#include "TimelineTestClips.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace velotrine {
namespace {

using test::clipId;
using test::mediaId;
using test::numberedScreenClip;
using test::timelineClip;

MediaReference mediaEntry(int n, const QString& relativePath, std::optional<std::int64_t> width = std::nullopt,
    std::optional<std::int64_t> height = std::nullopt)
{
    MediaReference media;
    media.id = mediaId(n);
    media.relativePath = relativePath;
    media.width = width;
    media.height = height;
    return media;
}

TEST(ZoomPreviewSource, theActiveClipIsTheMainScreenClipPlayingElseTheNearestStart)
{
    VelotrineProject project = VelotrineProject::newUntitled(1920, 1080);
    TimelineClip grouped = numberedScreenClip(5, 0, 100);
    grouped.parentID = clipId(9);
    project.timeline.clips = {
        numberedScreenClip(1, 10, 5),
        numberedScreenClip(2, 30, 5),
        timelineClip(3, TrackKind::screen, 0, 100, 1), // another layer
        timelineClip(4, TrackKind::screen, 0, 100, 0, ClipKind::group),
        grouped,
    };
    struct Case {
        double seconds;
        int expected;
    } cases[] = {
        { 12, 1 }, // playing
        { 0, 1 }, // before everything: nearest start
        { 21, 2 }, // nearer to 30 than to 10, though 15 s past the first clip's end
        { 20, 1 }, // equal distances keep timeline order
        { 500, 2 },
    };
    for (const Case& c : cases) {
        const std::optional<TimelineClip> active = ZoomPreviewSource::activeScreenClip(project, c.seconds);
        ASSERT_TRUE(active) << c.seconds;
        EXPECT_EQ(active->id, clipId(c.expected)) << c.seconds;
    }
    project.timeline.clips.remove(0, 2);
    EXPECT_FALSE(ZoomPreviewSource::activeScreenClip(project, 12)) << "groups, members and other layers never count";
}

TEST(ZoomPreviewSource, mediaAndAspectFallBackInTheirOrder)
{
    VelotrineProject project = VelotrineProject::newUntitled(1000, 1);
    project.media = { mediaEntry(1, QStringLiteral("Media/Imported/a.mov"), 1080, 1920),
        mediaEntry(2, QStringLiteral("Media/other/screen.mov")) };
    TimelineClip clip = numberedScreenClip(1, 0, 5);
    clip.mediaID = mediaId(1);

    EXPECT_EQ(ZoomPreviewSource::mediaReference(&clip, project)->id, mediaId(1));
    clip.mediaID = mediaId(7); // names nothing
    EXPECT_EQ(ZoomPreviewSource::mediaReference(&clip, project)->id, mediaId(2)) << "the file named screen.mov";
    project.media.removeLast();
    EXPECT_EQ(ZoomPreviewSource::mediaReference(nullptr, project)->id, mediaId(1)) << "the first media";
    project.media.clear();
    EXPECT_FALSE(ZoomPreviewSource::mediaReference(&clip, project));

    project.media = { mediaEntry(1, QStringLiteral("Media/Imported/a.mov"), 1080, 1920) };
    clip.mediaID = mediaId(1);
    project.timeline.clips = { clip };
    EXPECT_EQ(ZoomPreviewSource::captureAspect(QSize(640, 480), &project, 1), QSizeF(640, 480)) << "the still first";
    EXPECT_EQ(ZoomPreviewSource::captureAspect(QSize(1, 1), &project, 1), QSizeF(1080, 1920)) << "the clip's media";
    EXPECT_EQ(ZoomPreviewSource::captureAspect({}, nullptr, 1), QSizeF(16, 9));
    project.timeline.clips.clear();
    EXPECT_EQ(ZoomPreviewSource::captureAspect({}, &project, 1), QSizeF(1000, 2)) << "the metadata, at least 2";
}

TEST(ZoomPreviewSource, framesAreTakenOnEighthsOfASecondInTheClipsMedia)
{
    const std::optional<TimelineClip> clip = numberedScreenClip(1, 10, 5, 2, 2); // source 2 s in, twice as fast
    struct Case {
        double seconds, frame, sourceWithoutClip;
    } cases[] = {
        { 1.06, 1.0, 1.0 },
        { 11.0625, 11.125, 11.125 }, // a half rounds away from zero
        { -0.2, -0.25, 0 },
    };
    for (const Case& c : cases) {
        EXPECT_DOUBLE_EQ(ZoomPreviewSource::frameTime(c.seconds), c.frame) << c.seconds;
        EXPECT_DOUBLE_EQ(ZoomPreviewSource::sourceTime(std::nullopt, c.seconds), c.sourceWithoutClip) << c.seconds;
    }
    EXPECT_DOUBLE_EQ(ZoomPreviewSource::sourceTime(clip, 11.0625), 4.25) << "2 s in, 1.125 s of the clip at 2x";
}

class ZoomPreviewFileTest : public ::testing::Test {
protected:
    void touch(const QString& relativePath)
    {
        const QString path = QDir(m_package).filePath(relativePath);
        QDir().mkpath(QFileInfo(path).path());
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("x");
    }
    std::optional<QString> relative(const std::optional<QString>& path) const
    {
        if (!path)
            return std::nullopt;
        return QDir(QFileInfo(m_package).canonicalFilePath()).relativeFilePath(*path);
    }
    std::optional<QString> read(const QString& mediaPath, bool useOriginal, int edge = 540)
    {
        VelotrineProject project = VelotrineProject::newUntitled(1920, 1080);
        project.media = { mediaEntry(1, mediaPath) };
        TimelineClip clip = numberedScreenClip(1, 0, 5);
        clip.mediaID = mediaId(1);
        project.timeline.clips = { clip };
        return relative(ZoomPreviewSource::fileToRead(m_package, project, clip, useOriginal, edge));
    }

    QTemporaryDir m_folder;
    QString m_package = m_folder.filePath(QStringLiteral("Take.zephyrcut"));
};

TEST_F(ZoomPreviewFileTest, importedMediaPrefersItsOriginalAndTheRecordingFollowsThePreference)
{
    const QString imported = QStringLiteral("Media/Imported/my clip.mov");
    const QString importedProxy = QStringLiteral("Proxies/Imported/Media__Imported__my_clip.mov_540.mov");
    const QString screen = QStringLiteral("Media/screen.mov");
    const QString screenProxy = QStringLiteral("Proxies/screen_proxy_540.mov");
    touch(importedProxy);
    EXPECT_EQ(read(imported, false), importedProxy) << "original missing";
    touch(imported);
    EXPECT_EQ(read(imported, false), imported) << "the original, whatever the preference";

    EXPECT_EQ(read(screen, true), std::nullopt) << "neither file exists: the still is cleared";
    touch(screenProxy);
    EXPECT_EQ(read(screen, true), screenProxy) << "a missing original falls back to the proxy";
    EXPECT_EQ(read(screen, false), screenProxy);
    touch(screen);
    EXPECT_EQ(read(screen, true), screen);
    EXPECT_EQ(read(screen, false), screenProxy);
    QFile::remove(QDir(m_package).filePath(screenProxy));
    EXPECT_EQ(read(screen, false), screen) << "a missing proxy falls back to the original";

    touch(QStringLiteral("../outside.mov"));
    ASSERT_TRUE(QFileInfo::exists(m_folder.filePath(QStringLiteral("outside.mov"))));
    EXPECT_EQ(read(QStringLiteral("../outside.mov"), true), std::nullopt) << "a path out of the package is refused";
}

} // namespace
} // namespace velotrine
