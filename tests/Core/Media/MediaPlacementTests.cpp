#include "Core/Media/MediaPlacement.h"

#include "Core/Utilities/Uuid.h"

#include <gtest/gtest.h>

namespace velotrine {
namespace {

using namespace MediaImportService;

MediaReference reference(const char* path, std::optional<std::int64_t> width = std::nullopt,
    std::optional<std::int64_t> height = std::nullopt, std::optional<double> duration = std::nullopt)
{
    MediaReference media;
    media.id = makeUuid();
    media.relativePath = QString::fromUtf8(path);
    media.width = width;
    media.height = height;
    if (duration)
        media.duration = MediaTime(*duration);
    return media;
}

TEST(MediaPlacement, makeClipSetsEveryFieldOfANewBrollClip)
{
    const MediaReference video = reference("Media/Imported/clip.mov", 1920, 1080, 4.0);
    const std::optional<TimelineClip> clip = makeClip(video, std::nullopt, MediaTime(2.5), 16.0 / 9.0);
    ASSERT_TRUE(clip);
    EXPECT_EQ(clip->kind, ClipKind::broll);
    EXPECT_EQ(clip->track, TrackKind::broll);
    EXPECT_TRUE(clip->isMuted);
    EXPECT_EQ(clip->mediaID, video.id);
    EXPECT_EQ(clip->start, MediaTime(2.5));
    EXPECT_EQ(clip->duration, MediaTime(4.0));
    EXPECT_EQ(clip->sourceIn, MediaTime(0));
    EXPECT_EQ(clip->sourceOut, MediaTime(4.0));
    EXPECT_EQ(clip->label, QStringLiteral("clip.mov"));
    EXPECT_FALSE(clip->id.isNull());
    LayerTransform pose = LayerTransform::identity;
    pose.width = 1;
    pose.height = 1;
    pose.cornerRadius = 0.012;
    pose.maskShape = LayerTransform::MaskShape::rounded;
    pose.contentFit = LayerTransform::ContentFit::cover;
    pose.aspectLocked = true;
    EXPECT_EQ(clip->transform, pose);
}

TEST(MediaPlacement, makeClipFitsPicturesAndPicksKindsAndDurations)
{
    struct Case {
        MediaReference media;
        std::optional<TrackKind> track;
        double canvasAspect;
        ClipKind kind;
        TrackKind placedOn;
        double width;
        double height;
        double duration;
        bool muted;
    };
    const double wide = 16.0 / 9.0;
    const Case cases[] = {
        { reference("a.mov", 1920, 1080, 4.0), std::nullopt, 1.0, ClipKind::broll, TrackKind::broll, 1, 0.5625, 4,
            true },
        { reference("a.mov", 1080, 1920), std::nullopt, wide, ClipKind::broll, TrackKind::broll, 0.31640625, 1, 1,
            true },
        { reference("a.png", 1000, 1000, 3.0), std::nullopt, wide, ClipKind::overlay, TrackKind::overlays, 0.405, 0.72,
            3, false },
        { reference("a.png"), std::nullopt, wide, ClipKind::overlay, TrackKind::overlays, 0.72, 0.72, 3, false },
        { reference("a.mov", 4000, 100), std::nullopt, wide, ClipKind::broll, TrackKind::broll, 1, 0.05, 1, true },
        { reference("a.mov", 1920, 1080), std::nullopt, 0.0, ClipKind::broll, TrackKind::broll, 1, 0.05, 1, true },
        { reference("Media/Freeze/F.png", 1920, 1080), TrackKind::images, wide, ClipKind::freezeFrame,
            TrackKind::images, 0.72, 0.72, 3, false },
        { reference("a.mov", 1920, 1080), TrackKind::screen, wide, ClipKind::screenVideo, TrackKind::screen, 1, 1, 1,
            false },
        { reference("a.mov", 1920, 1080), TrackKind::markers, wide, ClipKind::broll, TrackKind::markers, 1, 1, 1,
            true },
        { reference("a.m4a"), TrackKind::camera, wide, ClipKind::cameraVideo, TrackKind::camera, 1, 1, 1, false },
        { reference("a.png"), TrackKind::screen, wide, ClipKind::overlay, TrackKind::screen, 0.72, 0.72, 3, false },
    };
    for (const Case& c : cases) {
        const std::optional<TimelineClip> clip = makeClip(c.media, c.track, MediaTime(0), c.canvasAspect);
        ASSERT_TRUE(clip) << c.media.relativePath.toStdString();
        EXPECT_EQ(clip->kind, c.kind) << c.media.relativePath.toStdString();
        EXPECT_EQ(clip->track, c.placedOn);
        EXPECT_DOUBLE_EQ(clip->transform.width, c.width) << c.media.relativePath.toStdString();
        EXPECT_DOUBLE_EQ(clip->transform.height, c.height) << c.media.relativePath.toStdString();
        EXPECT_DOUBLE_EQ(clip->duration.seconds, c.duration);
        EXPECT_EQ(clip->isMuted, c.muted) << c.media.relativePath.toStdString();
    }
}

TEST(MediaPlacement, audioOnTheScreenTrackIsAOneSecondMusicClipWithTheIdentityPose)
{
    const std::optional<TimelineClip> clip = makeClip(reference("song.mp3"), TrackKind::screen, MediaTime(0), 1.0);
    ASSERT_TRUE(clip);
    EXPECT_EQ(clip->kind, ClipKind::music);
    EXPECT_EQ(clip->duration, MediaTime(1.0));
    EXPECT_EQ(clip->transform, LayerTransform::identity);
    EXPECT_FALSE(makeClip(reference("notes.txt"), std::nullopt, MediaTime(0), 1.0));
}

TEST(MediaPlacement, resolvePlacementTrackFollowsTheDropTrackWhereTheKindFits)
{
    const std::tuple<Kind, std::optional<TrackKind>, TrackKind> cases[] = {
        { Kind::video, TrackKind::overlays, TrackKind::screen },
        { Kind::video, TrackKind::broll, TrackKind::broll },
        { Kind::video, TrackKind::camera, TrackKind::camera },
        { Kind::video, std::nullopt, TrackKind::screen },
        { Kind::image, TrackKind::camera, TrackKind::overlays },
        { Kind::image, TrackKind::images, TrackKind::images },
        { Kind::image, std::nullopt, TrackKind::overlays },
        { Kind::audio, TrackKind::captions, TrackKind::music },
        { Kind::audio, TrackKind::soundEffects, TrackKind::soundEffects },
        { Kind::audio, std::nullopt, TrackKind::music },
    };
    for (const auto& [kind, drop, expected] : cases)
        EXPECT_EQ(resolvePlacementTrack(kind, drop, true), expected);
}

TEST(MediaPlacement, overlapsPrimaryMainIgnoresTouchesUnderAMillisecond)
{
    TimelineClip main;
    main.track = TrackKind::screen;
    main.start = MediaTime(0);
    main.duration = MediaTime(10);
    TimelineClip upper = main;
    upper.layerIndex = 1;
    TimelineClip group = main;
    group.kind = ClipKind::group;
    const QList<TimelineClip> clips { main };
    EXPECT_FALSE(overlapsPrimaryMain(clips, 10, 2));
    EXPECT_FALSE(overlapsPrimaryMain(clips, 9.9995, 2.0005));
    EXPECT_TRUE(overlapsPrimaryMain(clips, 9.99, 2.01));
    EXPECT_FALSE(overlapsPrimaryMain({ upper, group }, 2, 2));
    EXPECT_FALSE(overlapsPrimaryMain({}, 2, 2));
}

TEST(MediaPlacement, styleAsExtraMainViewGivesStackedPicturesTheFullFit)
{
    const MediaReference square = reference("a.png", 1000, 1000);
    const double wide = 16.0 / 9.0;
    TimelineClip video = *makeClip(reference("a.mov", 1000, 1000), TrackKind::screen, MediaTime(0), wide);
    video.layerIndex = 2;
    video.isMuted = false;
    styleAsExtraMainView(video, &square, Kind::video, wide);
    EXPECT_DOUBLE_EQ(video.transform.width, 0.5625);
    EXPECT_DOUBLE_EQ(video.transform.height, 1.0);
    EXPECT_TRUE(video.isMuted);

    TimelineClip image = *makeClip(square, TrackKind::screen, MediaTime(0), wide);
    image.layerIndex = 1;
    styleAsExtraMainView(image, &square, Kind::image, wide);
    EXPECT_DOUBLE_EQ(image.transform.height, 1.0) << "full fit, not 72 %";
    EXPECT_FALSE(image.isMuted);

    for (auto [layer, track, kind] : { std::tuple { 0, TrackKind::screen, Kind::video },
             std::tuple { 1, TrackKind::broll, Kind::video }, std::tuple { 1, TrackKind::screen, Kind::audio } }) {
        TimelineClip untouched = image;
        untouched.layerIndex = layer;
        untouched.track = track;
        const TimelineClip before = untouched;
        styleAsExtraMainView(untouched, &square, kind, 1.0);
        EXPECT_EQ(untouched, before);
    }
}

} // namespace
} // namespace velotrine
