#include "Core/Media/MediaPlacementPlan.h"

#include "Core/Models/VelotrineProject.h"
#include "Core/Utilities/Uuid.h"

#include <gtest/gtest.h>

#include <limits>

namespace velotrine {
namespace {

namespace PlacementPlanUnderTest = MediaPlacementPlan;

MediaReference placedMedia(const char* path, std::optional<std::int64_t> width = std::nullopt,
    std::optional<std::int64_t> height = std::nullopt, std::optional<double> duration = 2.0)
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

TimelineClip placedClip(TrackKind track, ClipKind kind, double start, double duration, std::int64_t layer = 0)
{
    TimelineClip clip;
    clip.id = makeUuid();
    clip.track = track;
    clip.kind = kind;
    clip.start = MediaTime(start);
    clip.duration = MediaTime(duration);
    clip.layerIndex = layer;
    return clip;
}

VelotrineProject canvasProject(std::int64_t width = 1920, std::int64_t height = 1080)
{
    VelotrineProject project;
    project.id = makeUuid();
    project.canvas.width = width;
    project.canvas.height = height;
    return project;
}

struct StartCase {
    const char* name;
    std::function<VelotrineProject()> project; // none: no project
    std::optional<QUuid>* room;
    std::optional<TrackKind> track;
    bool magnet;
    double requested;
    double expected;
};

} // namespace

TEST(MediaPlacementPlan, theStartTime_snapsToTheTrackOrTheTimeline_withinTheOpenRoom)
{
    // Clips at 0–4 s and 6–10 s on the screen track.
    const auto twoClips = [] {
        VelotrineProject project = canvasProject();
        project.timeline.clips = { placedClip(TrackKind::screen, ClipKind::screenVideo, 0, 4),
            placedClip(TrackKind::screen, ClipKind::screenVideo, 6, 4) };
        return project;
    };
    const auto otherTrack = [] {
        VelotrineProject project = canvasProject();
        project.timeline.clips = { placedClip(TrackKind::screen, ClipKind::screenVideo, 0, 3) };
        return project;
    };
    static std::optional<QUuid> none;
    static std::optional<QUuid> room;
    const auto compound = [] {
        VelotrineProject project = canvasProject();
        TimelineClip group = placedClip(TrackKind::overlays, ClipKind::group, 12, 8);
        room = group.id;
        TimelineClip child = placedClip(TrackKind::overlays, ClipKind::image, 13, 2);
        child.parentID = group.id;
        project.timeline.clips = { placedClip(TrackKind::screen, ClipKind::screenVideo, 0, 30), group, child };
        return project;
    };
    const StartCase cases[] = {
        { "after the end", twoClips, &none, TrackKind::screen, true, 10.5, 10 },
        { "just before the end", twoClips, &none, TrackKind::screen, true, 9.96, 10 },
        { "near an edge inside a clip", twoClips, &none, TrackKind::screen, true, 3.8, 4 },
        { "inside a clip, far from edges", twoClips, &none, TrackKind::screen, true, 2, 2 },
        { "a gap, the earlier edge wins a tie", twoClips, &none, TrackKind::screen, true, 5, 4 },
        { "an empty track clamps to the timeline", otherTrack, &none, TrackKind::music, true, 5, 3 },
        { "magnet off, below 0", twoClips, &none, TrackKind::screen, false, -1, 0 },
        { "magnet off, far beyond", twoClips, &none, TrackKind::screen, false, 500, 500 },
        { "no project", {}, &none, std::nullopt, true, -3, 0 },
        { "in a room, before it", compound, &room, TrackKind::overlays, true, 5, 12 },
        { "in a room, after it", compound, &room, TrackKind::overlays, true, 25, 20 },
    };
    for (const StartCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::optional<VelotrineProject> project;
        if (c.project)
            project = c.project();
        EXPECT_NEAR(PlacementPlanUnderTest::snappedInsertTime(
                        project ? &*project : nullptr, c.requested, c.track, *c.room, c.magnet, 60),
            c.expected, 1e-9);
    }
}

namespace {

struct CanvasCase {
    std::int64_t width;
    std::int64_t height;
    std::optional<std::pair<std::int64_t, std::int64_t>> resized;
};

} // namespace

TEST(MediaPlacementPlan, theCanvas_takesTheMediasShape_whenTheOrientationOrTheAspectDiffers)
{
    const CanvasCase cases[] = {
        { 1080, 1920, std::pair<std::int64_t, std::int64_t> { 1080, 1920 } },
        { 1280, 720, std::nullopt },
        { 1440, 1080, std::pair<std::int64_t, std::int64_t> { 1920, 1440 } },
        // 2:1 is 12.5 % wider than 16:9, beyond the tolerance; 1.9:1 is within it.
        { 2000, 1000, std::pair<std::int64_t, std::int64_t> { 1920, 960 } },
        { 1900, 1000, std::nullopt },
    };
    for (const CanvasCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << "x" << c.height);
        const std::optional<CanvasSettings> resized
            = PlacementPlanUnderTest::matchedCanvas(canvasProject().canvas, c.width, c.height);
        ASSERT_EQ(resized.has_value(), c.resized.has_value());
        if (resized) {
            EXPECT_EQ(resized->width, c.resized->first);
            EXPECT_EQ(resized->height, c.resized->second);
            EXPECT_EQ(resized->backgroundKind, canvasProject().canvas.backgroundKind) << "the rest stays";
        }
    }
}

TEST(MediaPlacementPlan, theFirstMainVideo_resizesTheCanvasOnce_andASecondNever)
{
    VelotrineProject project = canvasProject();
    const MediaReference tall = placedMedia("Media/Imported/tall.mov", 1080, 1920);
    const MediaReference wide = placedMedia("Media/Imported/wide.mov", 1440, 1080);
    project.media = { tall, wide };
    PlacementPlanUnderTest::Request request;
    request.track = TrackKind::screen;
    const PlacementPlanUnderTest::Plan first
        = PlacementPlanUnderTest::plan(project, PlacementPlanUnderTest::existingItems(project, { tall.id, wide.id }),
            request, PlacementPlanUnderTest::Variant::existing);
    ASSERT_TRUE(first.canvas.has_value());
    EXPECT_EQ(first.canvas->width, 1080);
    EXPECT_EQ(first.canvas->height, 1920);
    ASSERT_EQ(first.clips.size(), 2);

    project.timeline.clips = { placedClip(TrackKind::screen, ClipKind::screenVideo, 0, 10) };
    EXPECT_FALSE(PlacementPlanUnderTest::plan(project, PlacementPlanUnderTest::existingItems(project, { tall.id }),
        request, PlacementPlanUnderTest::Variant::existing)
                     .canvas.has_value());
}

namespace {

struct FitCase {
    std::int64_t width;
    std::int64_t height;
    double fitWidth;
    double fitHeight;
};

} // namespace

TEST(MediaPlacementPlan, aPictureOnTheCanvas_fillsItOneWay_keepsItsAspect_andSitsAtThePoint)
{
    const FitCase cases[] = {
        { 1000, 1000, 0.5625, 1 },
        { 4000, 1000, 1, 0.4444444444 },
        { 20000, 100, 1, 0.05 },
        { 1920, 1080, 1, 1 },
    };
    for (const FitCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << "x" << c.height);
        const LayerTransform pose
            = PlacementPlanUnderTest::canvasPose(placedMedia("a.png", c.width, c.height), 16.0 / 9.0, 0.25, 0.75);
        EXPECT_NEAR(pose.width, c.fitWidth, 1e-9);
        EXPECT_NEAR(pose.height, c.fitHeight, 1e-9);
        EXPECT_DOUBLE_EQ(pose.x, 0.25);
        EXPECT_DOUBLE_EQ(pose.y, 0.75);
        EXPECT_DOUBLE_EQ(pose.cornerRadius, 0.012);
        EXPECT_EQ(pose.maskShape, LayerTransform::MaskShape::rounded);
        EXPECT_EQ(pose.contentFit, LayerTransform::ContentFit::cover);
        EXPECT_TRUE(pose.aspectLocked);
    }

    VelotrineProject project = canvasProject();
    const MediaReference image = placedMedia("Media/Imported/a.png", 1000, 1000);
    project.media = { image };
    PlacementPlanUnderTest::Request dropped;
    dropped.canvasX = 0.25;
    dropped.canvasY = 0.75;
    const PlacementPlanUnderTest::Plan atPoint
        = PlacementPlanUnderTest::plan(project, PlacementPlanUnderTest::existingItems(project, { image.id }), dropped,
            PlacementPlanUnderTest::Variant::existing);
    ASSERT_EQ(atPoint.clips.size(), 1);
    EXPECT_DOUBLE_EQ(atPoint.clips.first().transform.x, 0.25);
    EXPECT_DOUBLE_EQ(atPoint.clips.first().transform.y, 0.75);
    const PlacementPlanUnderTest::Plan added
        = PlacementPlanUnderTest::plan(project, PlacementPlanUnderTest::existingItems(project, { image.id }),
            PlacementPlanUnderTest::Request {}, PlacementPlanUnderTest::Variant::existing);
    EXPECT_DOUBLE_EQ(added.clips.first().transform.x, 0.5);
    EXPECT_DOUBLE_EQ(added.clips.first().transform.y, 0.5);
    EXPECT_NEAR(added.clips.first().transform.width, 0.5625, 1e-9) << "the fit size, not the 0.72 image limit";
}

namespace {

struct LaneCase {
    const char* name;
    const char* path;
    std::optional<TrackKind> track;
    std::optional<std::int64_t> layer;
    double at;
    TrackKind landedTrack;
    std::int64_t landedLayer;
};

} // namespace

TEST(MediaPlacementPlan, aLane_isTheDroppedOneForSound_aNewOneForPictures_andAboveTheMainPictureWhereItPlays)
{
    // The main picture plays 0–10 s; b-roll lanes 0 and 2 and music lane 0 hold clips.
    const LaneCase cases[] = {
        { "audio on music lane 2", "Media/Imported/song.m4a", TrackKind::music, 2, 30, TrackKind::music, 2 },
        { "video on b-roll lane 2", "Media/Imported/cut.mov", TrackKind::broll, 2, 30, TrackKind::broll, 3 },
        { "video under the main picture", "Media/Imported/cut.mov", std::nullopt, std::nullopt, 4, TrackKind::screen,
            1 },
        { "video where the main picture does not play", "Media/Imported/cut.mov", std::nullopt, std::nullopt, 30,
            TrackKind::screen, 0 },
        { "audio with no lane goes above", "Media/Imported/song.m4a", std::nullopt, std::nullopt, 30, TrackKind::music,
            1 },
    };
    for (const LaneCase& c : cases) {
        SCOPED_TRACE(c.name);
        VelotrineProject project = canvasProject();
        project.timeline.clips = { placedClip(TrackKind::screen, ClipKind::screenVideo, 0, 10),
            placedClip(TrackKind::broll, ClipKind::broll, 0, 5, 0),
            placedClip(TrackKind::broll, ClipKind::broll, 0, 5, 2),
            placedClip(TrackKind::music, ClipKind::music, 0, 5, 0),
            placedClip(TrackKind::screen, ClipKind::screenVideo, 40, 1) };
        const MediaReference media = placedMedia(c.path, 1280, 720);
        project.media = { media };
        PlacementPlanUnderTest::Request request;
        request.track = c.track;
        request.layerIndex = c.layer;
        request.at = c.at;
        request.snapEnabled = false;
        const PlacementPlanUnderTest::Plan made
            = PlacementPlanUnderTest::plan(project, PlacementPlanUnderTest::existingItems(project, { media.id }),
                request, PlacementPlanUnderTest::Variant::existing);
        ASSERT_EQ(made.clips.size(), 1);
        EXPECT_EQ(made.clips.first().track, c.landedTrack);
        EXPECT_EQ(made.clips.first().layerIndex, c.landedLayer);
    }
}

TEST(MediaPlacementPlan, severalMedia_lieEndToEnd_inTheOpenRoom_andUnknownOnesAreSkipped)
{
    VelotrineProject project = canvasProject();
    TimelineClip group = placedClip(TrackKind::overlays, ClipKind::group, 0, 30);
    project.timeline.clips = { group };
    const MediaReference a = placedMedia("Media/Imported/a.png", 100, 100, std::nullopt);
    const MediaReference b = placedMedia("Media/Imported/b.mov", 1920, 1080, 2.5);
    const MediaReference notes = placedMedia("Media/Imported/notes.txt");
    project.media = { a, b, notes };
    PlacementPlanUnderTest::Request request;
    request.at = 1;
    request.room = group.id;
    const PlacementPlanUnderTest::Plan made = PlacementPlanUnderTest::plan(project,
        PlacementPlanUnderTest::existingItems(project, { a.id, QUuid::createUuid(), notes.id, b.id }), request,
        PlacementPlanUnderTest::Variant::existing);
    ASSERT_EQ(made.clips.size(), 2);
    EXPECT_NEAR(made.clips[0].start.seconds, 1, 1e-9);
    EXPECT_NEAR(made.clips[1].start.seconds, 1 + made.clips[0].duration.seconds, 1e-9);
    for (const TimelineClip& clip : made.clips)
        EXPECT_EQ(clip.parentID, group.id);
}

TEST(MediaPlacementPlan, thePlayhead_comesBackInsideTheTimeline_onlyWhenPastItsEnd)
{
    EXPECT_NEAR(*PlacementPlanUnderTest::clampedPlayhead(20, 12), 11.9333333, 1e-6);
    EXPECT_DOUBLE_EQ(*PlacementPlanUnderTest::clampedPlayhead(1, 0.05), 0);
    EXPECT_FALSE(PlacementPlanUnderTest::clampedPlayhead(12, 12).has_value());
    EXPECT_FALSE(PlacementPlanUnderTest::clampedPlayhead(3, 12).has_value());
}

} // namespace velotrine
