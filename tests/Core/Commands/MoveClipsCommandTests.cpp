#include "Core/Commands/MoveClipsCommand.h"

#include "Core/Media/MediaImportService.h"

#include "CommandTestSupport.h"

namespace velotrine {
namespace {

using test::clipId;
using test::clipNamed;
using test::numberedScreenClip;
using test::projectWith;
using test::startOf;
using test::timelineClip;
using test::validationFailure;
using test::zoomBlock;

using Item = MoveClipsCommand::Item;

std::shared_ptr<MoveClipsCommand> move(QList<Item> items, bool magnet = false, bool linkage = false,
    std::set<TrackKind> tracks = { TrackKind::camera, TrackKind::microphone })
{
    return std::make_shared<MoveClipsCommand>(std::move(items), magnet, linkage, std::move(tracks));
}

Item to(int n, double start, std::optional<TrackKind> track = std::nullopt,
    std::optional<std::int64_t> layer = std::nullopt)
{
    return Item { clipId(n), MediaTime(start), track, layer };
}

TEST(MoveClipsCommand, validation_andNegativeStartsAndLayers)
{
    const VelotrineProject project = projectWith({ timelineClip(1, TrackKind::overlays, 3, 1, 2, ClipKind::overlay) });
    EXPECT_EQ(validationFailure(*move({}), project), QStringLiteral("Nothing to move"));
    EXPECT_EQ(validationFailure(*move({ to(1, -0.5) }), project), QStringLiteral("No movable clips in selection"));
    EXPECT_EQ(validationFailure(*move({ to(7, 1) }), project), QStringLiteral("No movable clips in selection"));
    EXPECT_EQ(validationFailure(*move({ to(1, -0.00005) }), project), std::nullopt);
    VelotrineProject moved = project;
    move({ to(1, -0.00005, std::nullopt, -3) })->execute(moved);
    EXPECT_EQ(moved.timeline.clips[0].start.seconds, 0);
    EXPECT_EQ(moved.timeline.clips[0].layerIndex, 0);
}

TEST(MoveClipsCommand, kindFollowsTheNewTrack_exceptForKindsThatLiveAnywhere)
{
    struct Case {
        ClipKind kind;
        TrackKind track;
        ClipKind expected;
    };
    const Case cases[] = {
        { ClipKind::cameraVideo, TrackKind::broll, ClipKind::broll },
        { ClipKind::microphoneAudio, TrackKind::music, ClipKind::music },
        { ClipKind::image, TrackKind::overlays, ClipKind::image },
        { ClipKind::freezeFrame, TrackKind::screen, ClipKind::screenVideo },
        { ClipKind::cameraVideo, TrackKind::systemAudio, ClipKind::cameraVideo },
        { ClipKind::group, TrackKind::captions, ClipKind::group },
    };
    for (const Case& c : cases)
        EXPECT_EQ(MoveClipsCommand::kindOnTrack(c.kind, c.track), c.expected);
    VelotrineProject project = projectWith({ timelineClip(1, TrackKind::camera, 0, 2, 0, ClipKind::cameraVideo) });
    move({ to(1, 5, TrackKind::broll) })->execute(project);
    EXPECT_EQ(project.timeline.clips[0].kind, ClipKind::broll);
    EXPECT_EQ(project.timeline.clips[0].track, TrackKind::broll);
}

// A still's kind (image, overlay) is drawn as a still on every lane after, so a video moved
// onto those lanes keeps a video's kind, stays drawn, and one hidden by an earlier move is
// mended by the next. A still takes the lane's kind as before.
TEST(MoveClipsCommand, aVideoMovedOntoTheImagesOrOverlaysLaneStaysAVideo)
{
    struct Case {
        const char* file;
        ClipKind kind;
        TrackKind from;
        TrackKind to;
        ClipKind expected;
    };
    const Case cases[] = {
        { "Media/Imported/clip.mov", ClipKind::broll, TrackKind::broll, TrackKind::overlays, ClipKind::broll },
        { "Media/Imported/clip.mp4", ClipKind::broll, TrackKind::broll, TrackKind::images, ClipKind::broll },
        { "Media/Imported/clip.mkv", ClipKind::broll, TrackKind::broll, TrackKind::overlays, ClipKind::broll },
        { "Media/Imported/CLIP.AVI", ClipKind::broll, TrackKind::broll, TrackKind::images, ClipKind::broll },
        { "Media/Imported/cam.mov", ClipKind::cameraVideo, TrackKind::camera, TrackKind::overlays, ClipKind::broll },
        { "Media/screen.mov", ClipKind::screenVideo, TrackKind::screen, TrackKind::overlays, ClipKind::screenVideo },
        { "Media/Imported/clip.mov", ClipKind::freezeFrame, TrackKind::broll, TrackKind::images,
            ClipKind::freezeFrame },
        { "Media/Imported/clip.mov", ClipKind::overlay, TrackKind::overlays, TrackKind::broll, ClipKind::broll },
        { "Media/Imported/clip.mov", ClipKind::image, TrackKind::images, TrackKind::overlays, ClipKind::broll },
        { "Media/Imported/clip.mov", ClipKind::overlay, TrackKind::overlays, TrackKind::camera, ClipKind::cameraVideo },
        { "Media/Imported/still.png", ClipKind::broll, TrackKind::broll, TrackKind::overlays, ClipKind::overlay },
        { "Media/Imported/still.png", ClipKind::image, TrackKind::images, TrackKind::broll, ClipKind::image },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(
            std::string(c.file) + " " + enumName(c.kind).toStdString() + " onto " + enumName(c.to).toStdString());
        MediaReference media;
        media.id = QUuid::createUuid();
        media.relativePath = QString::fromUtf8(c.file);
        TimelineClip clip = timelineClip(1, c.from, 0, 2, 1, c.kind);
        clip.mediaID = media.id;
        VelotrineProject project = projectWith({ clip });
        project.media.append(media);
        const VelotrineProject before = project;
        auto command = move({ to(1, 0, c.to) });
        command->execute(project);
        const TimelineClip& moved = project.timeline.clips[0];
        EXPECT_EQ(moved.track, c.to);
        EXPECT_EQ(moved.kind, c.expected);
        if (MediaImportService::classify(media.relativePath) == MediaImportService::Kind::video
            && c.to != TrackKind::camera) {
            EXPECT_TRUE(moved.isPictureOverlayVideo()) << "the video is drawn";
        }
        command->undo(project);
        EXPECT_EQ(project.timeline.clips, before.timeline.clips);
    }
}

TEST(MoveClipsCommand, linkPartnersFollowARealShiftOfATopLevelMember)
{
    const QUuid link = clipId(80);
    TimelineClip a = timelineClip(1, TrackKind::overlays, 4, 1, 0, ClipKind::overlay);
    TimelineClip b = timelineClip(2, TrackKind::music, 10, 2);
    TimelineClip inGroup = timelineClip(3, TrackKind::images, 4, 1, 0, ClipKind::image);
    TimelineClip groupedLinked = timelineClip(4, TrackKind::captions, 8, 1, 0, ClipKind::caption);
    a.linkGroupID = b.linkGroupID = inGroup.linkGroupID = link;
    inGroup.parentID = clipId(9);
    groupedLinked.parentID = clipId(9);
    groupedLinked.linkGroupID = link;
    const VelotrineProject project = projectWith({ a, b, inGroup, groupedLinked });

    VelotrineProject moved = project;
    move({ to(1, 6) })->execute(moved);
    EXPECT_EQ(startOf(moved, 2), 12);
    EXPECT_EQ(startOf(moved, 3), 4); // inside a group: does not follow
    VelotrineProject tiny = project;
    move({ to(1, 4.0000005) })->execute(tiny);
    EXPECT_EQ(startOf(tiny, 2), 10);
    VelotrineProject fromGroup = project;
    move({ to(4, 9) })->execute(fromGroup);
    EXPECT_EQ(startOf(fromGroup, 1), 4); // a grouped clip brings no partners
}

TEST(MoveClipsCommand, groupContentsMoveWithTheGroup_neverBeforeZero)
{
    TimelineClip outer = timelineClip(1, TrackKind::overlays, 5, 4, 0, ClipKind::group);
    TimelineClip inner = timelineClip(2, TrackKind::overlays, 5, 4, 0, ClipKind::group);
    inner.parentID = outer.id;
    TimelineClip leaf = timelineClip(3, TrackKind::overlays, 6, 1, 0, ClipKind::overlay);
    leaf.parentID = inner.id;
    TimelineClip early = timelineClip(4, TrackKind::overlays, 1, 1, 1, ClipKind::overlay);
    early.parentID = inner.id;
    VelotrineProject project = projectWith({ outer, inner, leaf, early });
    move({ to(1, 2) })->execute(project);
    EXPECT_EQ(startOf(project, 2), 2);
    EXPECT_EQ(startOf(project, 3), 3);
    EXPECT_EQ(startOf(project, 4), 0);
    VelotrineProject nested = projectWith({ outer, inner, leaf, early });
    move({ to(2, 8) })->execute(nested); // a group inside a group carries its own contents too
    EXPECT_EQ(startOf(nested, 3), 9);
}

TEST(MoveClipsCommand, creativeLanesLiftAnOverlap_singleLaneTracksPushIt_stackedTracksLeaveIt)
{
    struct Case {
        const char* name;
        TrackKind track;
        double overlap;
        std::int64_t layer;
        double start;
    };
    // The still clip lies 10-12 s on layer 0; a clip on layer 3 makes the top layer 3.
    const Case cases[] = {
        { "overlay by 0.5 s", TrackKind::overlays, 0.5, 4, 11.5 },
        { "overlay by 0.0005 s", TrackKind::overlays, 0.0005, 0, 11.9995 },
        { "camera by 1 s", TrackKind::camera, 1, 0, 12 },
        { "b-roll by 1 s", TrackKind::broll, 1, 0, 11 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        VelotrineProject project = projectWith({ timelineClip(1, c.track, 10, 2, 0), timelineClip(2, c.track, 30, 1, 0),
            timelineClip(3, c.track, 50, 1, 3) });
        move({ to(2, 12 - c.overlap) })->execute(project);
        EXPECT_EQ(clipNamed(project.timeline.clips, 2).layerIndex, c.layer);
        EXPECT_NEAR(startOf(project, 2), c.start, 1e-9);
    }
}

TEST(MoveClipsCommand, mainLinkage_carriesCaptureClipsWithinEightyMilliseconds)
{
    const VelotrineProject project
        = projectWith({ numberedScreenClip(1, 0, 10), timelineClip(2, TrackKind::camera, 0.05, 9.93),
            timelineClip(3, TrackKind::microphone, 0.1, 10), timelineClip(4, TrackKind::systemAudio, 0, 10) });
    VelotrineProject moved = project;
    move({ to(1, 5) }, false, true)->execute(moved);
    EXPECT_DOUBLE_EQ(startOf(moved, 2), 5.05);
    EXPECT_EQ(startOf(moved, 3), 0.1); // 0.1 s off: stays
    EXPECT_EQ(startOf(moved, 4), 0); // not an enabled track
}

TEST(MoveClipsCommand, undoRestoresTheClipsThePushMovedToo)
{
    // Camera A 0-5 s and B 6-10 s: moving A to 4 s pushes B to 9 s; undo puts B back at 6 s.
    const VelotrineProject before
        = projectWith({ timelineClip(1, TrackKind::camera, 0, 5), timelineClip(2, TrackKind::camera, 6, 4) });
    VelotrineProject project = before;
    auto command = move({ to(1, 4) });
    command->execute(project);
    EXPECT_EQ(startOf(project, 2), 9);
    command->undo(project);
    EXPECT_EQ(project.timeline.clips, before.timeline.clips);
}

TEST(MoveClipsCommand, magnetAbut_closesTheMainLaneFromZero_andUndoRestoresClipsAndZooms)
{
    const VelotrineProject before = projectWith(
        { numberedScreenClip(1, 0, 4), numberedScreenClip(2, 4, 4, 4) }, { zoomBlock(1, 1, 2), zoomBlock(2, 5, 6) });
    VelotrineProject project = before;
    auto command = move({ to(1, 9) }, true);
    command->execute(project);
    EXPECT_EQ(startOf(project, 2), 0);
    EXPECT_EQ(startOf(project, 1), 4);
    command->undo(project);
    EXPECT_EQ(project.timeline, before.timeline);
}

} // namespace
} // namespace velotrine
