#include "Core/Timeline/CompositionTestClips.h"
#include "Core/Timeline/TimelineCompositionBuilder.h"
#include "Support/FakeMediaProbe.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace velotrine {
namespace {

using test::makeClip;
namespace Builder = TimelineCompositionBuilder;

class OverlayVideoTracksTest : public ::testing::Test {
protected:
    // A media file under the package: it exists on disk; the fake probe knows it when `playable`.
    MediaReference addMedia(const QString& relativePath, bool playable = true, double seconds = 30)
    {
        const QString path = m_package.filePath(relativePath);
        QDir().mkpath(QFileInfo(path).path());
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        if (playable)
            m_probe.addMovie(QFileInfo(path).canonicalFilePath(), seconds);
        MediaReference reference;
        reference.id = QUuid::createUuid();
        reference.relativePath = relativePath;
        m_media.append(reference);
        return reference;
    }

    QString fileOf(const QString& relativePath) const
    {
        return QFileInfo(m_package.filePath(relativePath)).canonicalFilePath();
    }

    static TimelineClip clipOf(const MediaReference& media, TrackKind track, ClipKind kind, double start,
        double duration, double sourceIn = 0, double speed = 1)
    {
        TimelineClip clip = makeClip(track, kind, start, duration, sourceIn, speed);
        clip.mediaID = media.id;
        return clip;
    }

    QHash<QUuid, int> lay(const QList<TimelineClip>& clips)
    {
        return Builder::insertOverlayVideos(m_composition, m_probe, m_package.path(), clips, m_media);
    }

    QTemporaryDir m_package;
    test::FakeMediaProbe m_probe;
    QList<MediaReference> m_media;
    Composition m_composition;
};

TEST(EditProxyName, replacesSlashesThenSpaces)
{
    EXPECT_EQ(Builder::editProxyRelativePath(QStringLiteral("Media/Imported/My clip.mov")),
        QStringLiteral("Proxies/Imported/Media__Imported__My_clip.mov_720.mov"));
}

TEST(EditProxyName, namesTheProxyHeightOfTheEdge)
{
    const struct {
        int edge;
        const char* suffix;
    } cases[] = { { 600, "_540.mov" }, { 601, "_720.mov" }, { 900, "_720.mov" }, { 901, "_1080.mov" },
        { 1280, "_1080.mov" } };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.edge);
        EXPECT_EQ(Builder::editProxyRelativePath(QStringLiteral("Media/Imported/My Clip.mov"), testCase.edge),
            QStringLiteral("Proxies/Imported/Media__Imported__My_Clip.mov") + QLatin1String(testCase.suffix));
    }
}

TEST_F(OverlayVideoTracksTest, eachClipGetsItsOwnTrack_atItsOwnTime)
{
    const MediaReference broll = addMedia(QStringLiteral("Media/Imported/b roll.mp4"));
    const TimelineClip fast = clipOf(broll, TrackKind::broll, ClipKind::broll, 10, 4, 1, 2);
    const TimelineClip next = clipOf(broll, TrackKind::broll, ClipKind::broll, 14, 2, 9);
    const QHash<QUuid, int> tracks = lay({ fast, next });
    ASSERT_EQ(tracks.size(), 2); // back to back, one file: still two tracks
    const CompositionTrack& first = *m_composition.track(tracks.value(fast.id));
    const QString file = fileOf(broll.relativePath);
    EXPECT_EQ(first.segments(),
        (std::vector<CompositionSegment> {
            { {}, -1, {}, 6000 }, { file, 0, { 600, 4800 }, 2400 } })); // 8 s of source squeezed into 4
    EXPECT_TRUE(first.preferredTransform().isIdentity());
    const CompositionTrack& second = *m_composition.track(tracks.value(next.id));
    EXPECT_EQ(test::mediaSegments(second), (std::vector<CompositionSegment> { { file, 0, { 5400, 1200 }, 1200 } }));
    EXPECT_EQ(second.segmentStarts().back(), 8400);
}

TEST_F(OverlayVideoTracksTest, aClipLongerThanItsMovie_endsWithTheMovie_atItsOwnSpeed)
{
    const MediaReference broll = addMedia(QStringLiteral("Media/Imported/short.mp4"), true, 6);
    const TimelineClip slow = clipOf(broll, TrackKind::broll, ClipKind::broll, 2, 10, 0, 0.5); // wants 5 s of 6
    const TimelineClip longer = clipOf(broll, TrackKind::broll, ClipKind::broll, 2, 10, 2); // wants 10 s of 4
    const TimelineClip faster = clipOf(broll, TrackKind::broll, ClipKind::broll, 2, 10, 2, 2); // wants 20 s of 4
    const QHash<QUuid, int> tracks = lay({ slow, longer, faster });
    const QString file = fileOf(broll.relativePath);
    EXPECT_EQ(test::mediaSegments(*m_composition.track(tracks.value(slow.id))),
        (std::vector<CompositionSegment> { { file, 0, { 0, 3000 }, 6000 } }));
    EXPECT_EQ(test::mediaSegments(*m_composition.track(tracks.value(longer.id))),
        (std::vector<CompositionSegment> { { file, 0, { 1200, 2400 }, 2400 } }));
    EXPECT_EQ(test::mediaSegments(*m_composition.track(tracks.value(faster.id))),
        (std::vector<CompositionSegment> { { file, 0, { 1200, 2400 }, 1200 } }));
}

TEST_F(OverlayVideoTracksTest, aFreezeFrameHoldsOneFrameForAtLeastAThirtieth)
{
    const MediaReference screen = addMedia(QStringLiteral("Media/window2.mov"));
    const TimelineClip freeze = clipOf(screen, TrackKind::broll, ClipKind::freezeFrame, 0, 0.01, 7);
    const QHash<QUuid, int> tracks = lay({ freeze });
    ASSERT_TRUE(tracks.contains(freeze.id));
    EXPECT_EQ(m_composition.track(tracks.value(freeze.id))->segments(),
        (std::vector<CompositionSegment> { { fileOf(screen.relativePath), 0, { 4200, 20 }, 20 } }));
}

TEST_F(OverlayVideoTracksTest, theEditProxyStandsInForAnUnusableRecording_butNeverForAnImportedFile)
{
    // The webcam recording exists but cannot be read; its proxy can.
    const MediaReference camera = addMedia(QStringLiteral("Media/camera.mov"), false);
    addMedia(QStringLiteral("Proxies/Imported/Media__camera.mov_720.mov"));
    // An imported file that exists is used alone, even with a proxy beside it.
    const MediaReference imported = addMedia(QStringLiteral("Media/Imported/clip.mov"));
    addMedia(QStringLiteral("Proxies/Imported/Media__Imported__clip.mov_720.mov"));

    const TimelineClip webcam = clipOf(camera, TrackKind::camera, ClipKind::cameraVideo, 0, 5);
    const TimelineClip importedClip = clipOf(imported, TrackKind::broll, ClipKind::broll, 0, 5);
    const QHash<QUuid, int> tracks = lay({ webcam, importedClip });
    ASSERT_EQ(tracks.size(), 2);
    EXPECT_EQ(test::mediaSegments(*m_composition.track(tracks.value(webcam.id)))[0].filePath,
        fileOf(QStringLiteral("Proxies/Imported/Media__camera.mov_720.mov")));
    EXPECT_EQ(test::mediaSegments(*m_composition.track(tracks.value(importedClip.id)))[0].filePath,
        fileOf(imported.relativePath));
    EXPECT_EQ(m_probe.probeCount(fileOf(QStringLiteral("Proxies/Imported/Media__Imported__clip.mov_720.mov"))), 0);
    // The unreadable recording is tried first; failing to open, it adds no track.
    EXPECT_EQ(m_probe.probeCount(fileOf(camera.relativePath)), 1);
    EXPECT_EQ(m_composition.tracks().size(), 2u);
}

// The preview plays an imported file that exists as it is, else the proxy of its edge, else
// the original; a path that leaves the package gives nothing, not even a proxy named after it.
TEST_F(OverlayVideoTracksTest, thePreviewPlaysTheFileOrTheProxyOfItsEdge)
{
    const MediaReference imported = addMedia(QStringLiteral("Media/Imported/My clip.mov"));
    addMedia(QStringLiteral("Proxies/Imported/Media__Imported__My_clip.mov_720.mov"));
    const MediaReference recorded = addMedia(QStringLiteral("Media/camera.mov"));
    for (const char* height : { "540", "720", "1080" })
        addMedia(QStringLiteral("Proxies/Imported/Media__camera.mov_%1.mov").arg(QLatin1String(height)));
    MediaReference gone;
    gone.id = QUuid::createUuid();
    gone.relativePath = QStringLiteral("Media/Imported/gone.mov");
    m_media.append(gone);
    addMedia(QStringLiteral("Proxies/Imported/Media__Imported__gone.mov_540.mov"));
    MediaReference outside;
    outside.id = QUuid::createUuid();
    outside.relativePath = QStringLiteral("../outside.mov");
    m_media.append(outside);
    addMedia(QStringLiteral("Proxies/Imported/..__outside.mov_720.mov"));

    struct Case {
        const char* name;
        const MediaReference* media;
        std::optional<int> edge; // none: the export
        std::optional<QString> played;
    };
    const Case cases[] = {
        { "imported and present, with a proxy", &imported, 720, imported.relativePath },
        { "imported but missing: its proxy", &gone, 600,
            QStringLiteral("Proxies/Imported/Media__Imported__gone.mov_540.mov") },
        { "recorded at 600: _540", &recorded, 600, QStringLiteral("Proxies/Imported/Media__camera.mov_540.mov") },
        { "recorded at 900: _720", &recorded, 900, QStringLiteral("Proxies/Imported/Media__camera.mov_720.mov") },
        { "recorded at 1080: _1080", &recorded, 1080, QStringLiteral("Proxies/Imported/Media__camera.mov_1080.mov") },
        { "the export keeps the original", &recorded, std::nullopt, recorded.relativePath },
        { "outside the package", &outside, 720, std::nullopt },
        { "outside the package, exported", &outside, std::nullopt, std::nullopt },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_composition = Composition();
        const TimelineClip clip = clipOf(*c.media, TrackKind::broll, ClipKind::broll, 0, 5);
        const QHash<QUuid, int> tracks
            = Builder::insertOverlayVideos(m_composition, m_probe, m_package.path(), { clip }, m_media, c.edge);
        ASSERT_EQ(tracks.contains(clip.id), c.played.has_value());
        if (c.played) {
            EXPECT_EQ(test::mediaSegments(*m_composition.track(tracks.value(clip.id)))[0].filePath, fileOf(*c.played));
        }
    }
}

TEST_F(OverlayVideoTracksTest, clipsWithoutUsableMediaGetNoTrack)
{
    const MediaReference video = addMedia(QStringLiteral("Media/Imported/video.mov"));
    const MediaReference still = addMedia(QStringLiteral("Media/Freeze/frame.png"));
    MediaReference outside;
    outside.id = QUuid::createUuid();
    outside.relativePath = QStringLiteral("../outside.mov");
    m_media.append(outside);
    m_probe.addMovie(QDir::cleanPath(m_package.filePath(QStringLiteral("../outside.mov"))), 10);

    TimelineClip reversed = clipOf(video, TrackKind::broll, ClipKind::broll, 0, 5);
    reversed.isReversed = true;
    TimelineClip noMedia = makeClip(TrackKind::broll, ClipKind::broll, 0, 5);
    TimelineClip unknownMedia = makeClip(TrackKind::broll, ClipKind::broll, 0, 5);
    unknownMedia.mediaID = QUuid::createUuid();
    const QList<TimelineClip> clips {
        reversed,
        clipOf(video, TrackKind::images, ClipKind::image, 0, 5),
        clipOf(video, TrackKind::overlays, ClipKind::overlay, 0, 5),
        clipOf(video, TrackKind::screen, ClipKind::screenVideo, 0, 5), // the main picture
        clipOf(still, TrackKind::broll, ClipKind::freezeFrame, 0, 5), // an image file
        clipOf(outside, TrackKind::broll, ClipKind::broll, 0, 5), // outside the package
        noMedia,
        unknownMedia,
    };
    EXPECT_TRUE(lay(clips).isEmpty());
    EXPECT_TRUE(m_composition.tracks().empty());
}

TEST_F(OverlayVideoTracksTest, extraViewsAndScreenClipsOnOtherLanesAreOverlays)
{
    const MediaReference window = addMedia(QStringLiteral("Media/window2.mov"));
    TimelineClip extraView = clipOf(window, TrackKind::screen, ClipKind::screenVideo, 0, 5);
    extraView.layerIndex = 1;
    const TimelineClip onBroll = clipOf(window, TrackKind::broll, ClipKind::screenVideo, 0, 5);
    EXPECT_EQ(lay({ extraView, onBroll }).size(), 2);
}

} // namespace
} // namespace velotrine
