#include "Features/Editor/Preview/Layers/VideoOverlayStills.h"

#include "Core/Media/EditProxyPaths.h"
#include "Features/Editor/Preview/Layers/ClipLayerViews.h"
#include "Render/Frame/ExportTestClips.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace velotrine::test {
namespace {

void touchStillFixture(const QString& path)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("x");
}

TEST(VideoOverlayStills, theStillFileFollowsTheOriginalSwitchImportsAndProxies)
{
    QTemporaryDir package;
    const QDir root(package.path());
    touchStillFixture(root.filePath(QStringLiteral("Media/Imported/My clip.mov")));
    touchStillFixture(root.filePath(QStringLiteral("Proxies/Imported/Media__Imported__My_clip.mov_720.mov")));
    touchStillFixture(root.filePath(QStringLiteral("Media/screen.mov")));
    touchStillFixture(root.filePath(QStringLiteral("Proxies/Imported/Media__screen.mov_540.mov")));
    touchStillFixture(root.filePath(QStringLiteral("Proxies/Imported/Media__Imported__gone.mov_1080.mov")));
    struct Case {
        const char* name;
        const char* relative;
        bool useOriginal;
        int edge;
        std::optional<QString> expected; // package-relative
    };
    const Case cases[] = {
        { "an imported file that is there, proxy or not", "Media/Imported/My clip.mov", false, 720,
            QStringLiteral("Media/Imported/My clip.mov") },
        { "not imported: its proxy at the edge", "Media/screen.mov", false, 600,
            QStringLiteral("Proxies/Imported/Media__screen.mov_540.mov") },
        { "the original switch takes the original", "Media/screen.mov", true, 600, QStringLiteral("Media/screen.mov") },
        { "no proxy at that edge: the original", "Media/screen.mov", false, 900, QStringLiteral("Media/screen.mov") },
        { "an imported file that is missing: its proxy", "Media/Imported/gone.mov", true, 1080,
            QStringLiteral("Proxies/Imported/Media__Imported__gone.mov_1080.mov") },
        { "a path out of the package: nothing", "../outside.mov", false, 720, std::nullopt },
    };
    for (const Case& c : cases) {
        const std::optional<QString> file
            = VideoOverlayStills::stillFile(package.path(), QString::fromUtf8(c.relative), c.useOriginal, c.edge);
        ASSERT_EQ(file.has_value(), c.expected.has_value()) << c.name;
        if (file) {
            EXPECT_EQ(QDir::cleanPath(*file), QDir::cleanPath(root.filePath(*c.expected))) << c.name;
        }
    }
}

TEST(VideoOverlayStills, theStillTimeIsTheClipsSourceTimeOnAnEighthOfASecond)
{
    struct Case {
        const char* name;
        double speed;
        bool reversed;
        bool freeze;
        double time;
        double expected;
    };
    // sourceIn 2 s, at 0 s on the timeline, 4 s long.
    const Case cases[] = {
        { "forward, 1.5 s in", 1, false, false, 1.5, 3.5 },
        { "forward at speed 2", 2, false, false, 1.5, 5 },
        { "reversed: from the far end", 1, true, false, 1.5, 4.5 },
        { "speed 0 counts as 0.05", 0, false, false, 4, 2.25 }, // 2 + 0.2 onto the eighth
        { "before the clip: the first frame", 1, false, false, -3, 2 },
        { "after the clip: the last", 1, false, false, 9, 6 },
        { "a freeze frame: sourceIn", 1, false, true, 3, 2 },
        { "between eighths: the nearer", 1, false, false, 0.07, 2.125 },
    };
    for (const Case& c : cases) {
        TimelineClip clip = exportClip(c.freeze ? ClipKind::freezeFrame : ClipKind::broll, TrackKind::overlays, 0, 4);
        clip.sourceIn = MediaTime { 2 };
        clip.speed = c.speed;
        clip.isReversed = c.reversed;
        EXPECT_DOUBLE_EQ(VideoOverlayStills::stillSeconds(clip, c.time), c.expected) << c.name;
    }
}

// Every video file names its still, which the canvas draws wherever the composition plays no
// picture of it (a reversed clip, a freeze frame, a track that did not load); an image is
// drawn as it is.
TEST(VideoOverlayStills, everyVideoFileCarriesAStillAndAnImageNone)
{
    QTemporaryDir package;
    touchStillFixture(QDir(package.path()).filePath(QStringLiteral("Media/Imported/clip.mov")));
    touchStillFixture(QDir(package.path()).filePath(QStringLiteral("Media/Imported/picture.png")));
    VelotrineProject project;
    project.media = { exportMedia(QStringLiteral("Media/Imported/clip.mov"), QSize(1920, 1080), 10),
        exportMedia(QStringLiteral("Media/Imported/picture.png"), QSize(800, 600), 10) };
    struct Case {
        const char* name;
        ClipKind kind;
        bool reversed;
        int media;
        bool still;
    };
    const Case cases[] = {
        { "forward: in case its track does not load", ClipKind::broll, false, 0, true },
        { "reversed", ClipKind::broll, true, 0, true },
        { "freeze frame", ClipKind::freezeFrame, false, 0, true },
        { "an image file", ClipKind::broll, false, 1, false },
    };
    for (const Case& c : cases) {
        VideoOverlayFields fields;
        fields.clip = exportClip(c.kind, TrackKind::overlays, 0, 10, project.media[c.media].id);
        fields.clip.isReversed = c.reversed;
        fields.canvasSize = QSizeF(1600, 900);
        fields.time = 2;
        fields.project = &project;
        fields.packageURL = package.path();
        fields.slotID = QStringLiteral("overlay-1");
        fields.proxyMaxEdge = 720;
        QList<FrameLayer> layers;
        VideoOverlayView(fields).appendFrameLayers(layers);
        ASSERT_EQ(layers.size(), 1) << c.name;
        EXPECT_EQ(layers.first().kind, FrameLayerKind::video) << c.name;
        EXPECT_EQ(!layers.first().stillPath.isEmpty(), c.still) << c.name;
        if (c.still) {
            EXPECT_EQ(layers.first().stillMaxEdge, PreviewStillGrab::maxEdge(false, 720, 1600, 900)) << c.name;
            EXPECT_DOUBLE_EQ(layers.first().stillSeconds, VideoOverlayStills::stillSeconds(fields.clip, 2)) << c.name;
        }
    }
}

// The paint reads no disk: a record adopted at every tick keeps the file it chose while the
// inputs of the choice stay, and chooses again when one of them changes.
TEST(VideoOverlayStills, aRecordChoosesItsStillFileOncePerInputs)
{
    QTemporaryDir package;
    const QDir root(package.path());
    touchStillFixture(root.filePath(QStringLiteral("Media/screen.mov")));
    VelotrineProject project;
    project.media = { exportMedia(QStringLiteral("Media/screen.mov"), QSize(1920, 1080), 10) };
    VideoOverlayFields fields;
    fields.clip = exportClip(ClipKind::broll, TrackKind::overlays, 0, 10, project.media[0].id);
    fields.clip.isReversed = true;
    fields.canvasSize = QSizeF(1600, 900);
    fields.project = &project;
    fields.packageURL = package.path();
    fields.slotID = QStringLiteral("overlay-1");
    fields.proxyMaxEdge = 720;
    const auto stillAt = [&](VideoOverlayView& view, double time, int edge) {
        VideoOverlayFields next = fields;
        next.time = time;
        next.proxyMaxEdge = edge;
        view.adopt(VideoOverlayView(next));
        QList<FrameLayer> layers;
        view.appendFrameLayers(layers);
        return layers.value(0).stillPath;
    };
    VideoOverlayView view(fields);
    const QString original = QDir::cleanPath(root.filePath(QStringLiteral("Media/screen.mov")));
    EXPECT_EQ(QDir::cleanPath(stillAt(view, 1, 720)), original);
    const QString proxy
        = root.filePath(EditProxyPaths::importedProxyRelativePath(QStringLiteral("Media/screen.mov"), 720));
    touchStillFixture(proxy);
    for (const double time : { 1.1, 1.2, 5.0 })
        EXPECT_EQ(QDir::cleanPath(stillAt(view, time, 720)), original) << "no disk lookup at " << time;
    touchStillFixture(
        root.filePath(EditProxyPaths::importedProxyRelativePath(QStringLiteral("Media/screen.mov"), 1080)));
    EXPECT_NE(QDir::cleanPath(stillAt(view, 5.0, 1080)), original) << "a new proxy size chooses again";
    EXPECT_EQ(QDir::cleanPath(stillAt(view, 5.0, 720)), QDir::cleanPath(proxy)) << "and so does going back";
}

} // namespace
} // namespace velotrine::test
