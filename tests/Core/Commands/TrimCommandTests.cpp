#include "Core/Commands/BatchTrimClipsCommand.h"
#include "Core/Commands/MoveClipsCommand.h"
#include "Core/Commands/TrimClipCommand.h"

#include "CommandTestSupport.h"
#include "EditHarness.h"

#include <memory>
#include <optional>
#include <set>
#include <utility>
#include <vector>

namespace velotrine {
namespace {

using test::clipId;
using test::clipNamed;
using test::failureOf;
using test::numberedScreenClip;
using test::projectWith;
using test::startOf;
using test::timelineClip;
using test::validationFailure;
using test::zoomBlock;

TEST(TrimClipCommand, validation_refusesTenMillisecondsAndAMissingClipFirst)
{
    const VelotrineProject project = projectWith({ numberedScreenClip(1, 0, 10) });
    EXPECT_EQ(validationFailure(TrimClipCommand(clipId(1), MediaTime(0), MediaTime(0.01), false), project),
        QStringLiteral("Duration too short"));
    EXPECT_EQ(
        validationFailure(TrimClipCommand(clipId(1), MediaTime(0), MediaTime(0.0101), false), project), std::nullopt);
    EXPECT_EQ(validationFailure(TrimClipCommand(clipId(2), MediaTime(0), MediaTime(0), false), project),
        QStringLiteral("Clip not found"));
    EXPECT_EQ(validationFailure(BatchTrimClipsCommand({}, false), project), QStringLiteral("No clips to trim"));
    EXPECT_EQ(validationFailure(
                  BatchTrimClipsCommand(
                      { { clipId(1), MediaTime(0), MediaTime(5) }, { clipId(2), MediaTime(0), MediaTime(5) } }, false),
                  project),
        QStringLiteral("Clip not found"));
    EXPECT_EQ(failureOf([&] {
        VelotrineProject copy = project;
        TrimClipCommand(clipId(1), MediaTime(0), MediaTime(5), false).undo(copy);
    }),
        QStringLiteral("Cannot undo trim"));
}

TEST(TrimClipCommand, sourceIn_followsTheEdgeThatShowsTheSameFrame)
{
    struct Case {
        const char* name;
        ClipKind kind;
        bool reversed;
        double newStart;
        double newDuration;
        double sourceIn;
    };
    // Speed 2, source in 10 s, 2-8 s on the timeline.
    const Case cases[] = {
        { "left edge in by 1 s", ClipKind::screenVideo, false, 3, 5, 12 },
        { "freeze frame", ClipKind::freezeFrame, false, 3, 5, 10 },
        { "reversed, left edge", ClipKind::screenVideo, true, 3, 5, 10 },
        { "reversed, right edge in by 1 s", ClipKind::screenVideo, true, 2, 5, 12 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TimelineClip clip = timelineClip(1, TrackKind::broll, 2, 6, 0, c.kind);
        clip.sourceIn = MediaTime(10);
        clip.speed = 2;
        clip.isReversed = c.reversed;
        VelotrineProject project = projectWith({ clip });
        TrimClipCommand(clipId(1), MediaTime(c.newStart), MediaTime(c.newDuration), false).execute(project);
        const TimelineClip& trimmed = project.timeline.clips[0];
        EXPECT_DOUBLE_EQ(trimmed.sourceIn.seconds, c.sourceIn);
        if (c.kind != ClipKind::freezeFrame) {
            const double t = trimmed.start.seconds + 0.5;
            EXPECT_DOUBLE_EQ(trimmed.sourceSeconds(t), clip.sourceSeconds(t));
        }
    }
}

TEST(TrimClipCommand, ripple_movesLaterClipsOfTheLaneFromTheOldEnd)
{
    // Music 0-10 s on layer 0, trimmed to 8 or 12 s: delta -2 or +2 s.
    struct Case {
        double newDuration;
        double laterStart;
        double expected;
    };
    const Case cases[] = {
        { 8, 9.9996, 8 }, // 0.0004 s before the old end: rides along
        { 8, 9.999, 9.999 }, // 0.001 s before: stays
        { 12, 9.999, 12 }, // stays, then the overlap pass pushes it to the new end
        { 12, 15, 17 },
    };
    for (const Case& c : cases) {
        const VelotrineProject before = projectWith({ timelineClip(1, TrackKind::music, 0, 10, 0),
            timelineClip(2, TrackKind::music, c.laterStart, 1, 0), timelineClip(4, TrackKind::music, 20, 1, 1) });
        VelotrineProject project = before;
        TrimClipCommand command(clipId(1), MediaTime(0), MediaTime(c.newDuration), true);
        command.execute(project);
        EXPECT_NEAR(startOf(project, 2), c.expected, 1e-9) << c.newDuration << " " << c.laterStart;
        EXPECT_EQ(startOf(project, 4), 20); // another layer
        command.undo(project);
        EXPECT_EQ(project.timeline.clips, before.timeline.clips);
    }

    // On camera every layer ripples; a clip before the old end is only pushed out of an overlap.
    VelotrineProject camera = projectWith({ timelineClip(1, TrackKind::camera, 0, 6, 0),
        timelineClip(2, TrackKind::camera, 6, 1, 2), timelineClip(3, TrackKind::camera, 3.5, 1, 1) });
    TrimClipCommand(clipId(1), MediaTime(0), MediaTime(1), true).execute(camera);
    EXPECT_EQ(startOf(camera, 2), 1);
    EXPECT_EQ(startOf(camera, 3), 3.5);

    // A ripple of -5 s on a clip at 3 s leaves it at 0.
    VelotrineProject early
        = projectWith({ timelineClip(1, TrackKind::broll, 0, 3), timelineClip(2, TrackKind::broll, 3, 1) });
    TrimClipCommand(clipId(1), MediaTime(-3), MediaTime(1), true).execute(early);
    EXPECT_EQ(startOf(early, 2), 0);
}

TEST(TrimClipCommand, rippleOfTheMainScreenClip_carriesTheCaptureTracksAndTheZooms)
{
    const VelotrineProject before = projectWith(
        { numberedScreenClip(1, 0, 10), numberedScreenClip(2, 10, 5, 10), timelineClip(3, TrackKind::camera, 10, 5, 0),
            timelineClip(4, TrackKind::microphone, 10, 5, 2), timelineClip(5, TrackKind::interactionSounds, 10, 5),
            timelineClip(6, TrackKind::music, 10, 5) },
        { zoomBlock(1, 2, 4), zoomBlock(2, 11, 13) });
    VelotrineProject project = before;
    TrimClipCommand command(clipId(1), MediaTime(0), MediaTime(8), true);
    command.execute(project);
    for (int n : { 2, 3, 4, 5 })
        EXPECT_EQ(startOf(project, n), 8) << n;
    EXPECT_EQ(startOf(project, 6), 10); // not a capture track
    ASSERT_EQ(project.timeline.zooms.size(), 2);
    EXPECT_TRUE(test::hasRange(project.timeline.zooms[1], 9, 11)); // stays on its moment of clip 2
    command.undo(project);
    EXPECT_EQ(project.timeline, before.timeline);

    // A change of the end under 0.0001 s moves nothing, yet the zooms are still re-placed.
    VelotrineProject tiny = before;
    TrimClipCommand(clipId(1), MediaTime(0), MediaTime(10.00005), true).execute(tiny);
    EXPECT_EQ(startOf(tiny, 2), 10);
}

std::shared_ptr<EditorCommand> trimTo(double start, double duration)
{
    return std::make_shared<TrimClipCommand>(clipId(1), MediaTime(start), MediaTime(duration), false);
}

std::shared_ptr<EditorCommand> moveTo(double start)
{
    return std::make_shared<MoveClipsCommand>(
        QList<MoveClipsCommand::Item> { { clipId(1), MediaTime(start), {}, {} } }, false, true, std::set<TrackKind> {});
}

// A recording of 23.8 s with a zoom on 7.8–9.8 s of it; each case edits the screen clip and
// names where the zoom must be (nothing: deleted).
TEST(TrimClipCommand, zoomStaysOnTheRecordedMomentThroughTrimsAndMoves)
{
    struct Case {
        const char* what;
        std::vector<std::shared_ptr<EditorCommand>> edits;
        std::optional<std::pair<double, double>> expected;
    };
    const Case cases[] = {
        { "head trim by 2 s", { trimTo(2, 21.8) }, std::pair { 7.8, 9.8 } },
        { "head trim, then moved back to 0", { trimTo(2, 21.8), moveTo(0) }, std::pair { 5.8, 7.8 } },
        { "tail trim into the zoom", { trimTo(0, 8.8) }, std::pair { 7.8, 8.8 } },
        { "tail trim leaving 0.1 s of it", { trimTo(0, 7.9) }, std::nullopt },
        { "tail extension", { trimTo(0, 30) }, std::pair { 7.8, 9.8 } },
        { "head trim, then extended back", { trimTo(2, 21.8), trimTo(0, 23.8) }, std::pair { 7.8, 9.8 } },
        { "moved by 3 s", { moveTo(3) }, std::pair { 10.8, 12.8 } },
        { "head trimmed into the zoom", { trimTo(8.8, 15) }, std::pair { 8.8, 9.8 } },
        { "head trimmed into the zoom, then moved to 0", { trimTo(8.8, 15), moveTo(0) }, std::pair { 0.0, 1.0 } },
        { "head trimmed past all but 0.1 s of it", { trimTo(9.7, 14.1) }, std::nullopt },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        test::EditHarness edit(projectWith({ numberedScreenClip(1, 0, 23.8) }, { zoomBlock(1, 7.8, 9.8) }));
        for (const std::shared_ptr<EditorCommand>& command : c.edits)
            ASSERT_EQ(edit.perform(command), std::nullopt);
        if (!c.expected) {
            EXPECT_TRUE(edit.timeline().zooms.isEmpty());
            continue;
        }
        ASSERT_EQ(edit.timeline().zooms.size(), 1);
        EXPECT_TRUE(test::hasRange(edit.timeline().zooms[0], c.expected->first, c.expected->second));
    }
}

TEST(BatchTrimClipsCommand, trimsEachItemOnWhatTheEarlierLeft_andUndoRestoresEverything)
{
    const VelotrineProject before = projectWith({ timelineClip(1, TrackKind::music, 0, 4),
        timelineClip(2, TrackKind::music, 4, 4), timelineClip(3, TrackKind::music, 8, 4) });
    VelotrineProject project = before;
    BatchTrimClipsCommand command(
        { { clipId(1), MediaTime(0), MediaTime(3) }, { clipId(3), MediaTime(8), MediaTime(2) } }, true);
    EXPECT_EQ(command.name(), QStringLiteral("RippleTrimClips"));
    command.execute(project);
    EXPECT_EQ(startOf(project, 2), 3);
    EXPECT_EQ(clipNamed(project.timeline.clips, 3).start.seconds, 8); // the item sets the start it carries
    command.undo(project);
    EXPECT_EQ(project.timeline.clips, before.timeline.clips);
}

TEST(TrimClipCommand, trimmingThePicture_bringsTheClickClipToItsSpan_inTheSameUndoStep)
{
    for (const bool ripple : { true, false }) {
        SCOPED_TRACE(ripple ? "ripple" : "in place");
        TimelineClip click = timelineClip(2, TrackKind::interactionSounds, 0, 28.53, 0, ClipKind::interactionSound);
        const VelotrineProject before = projectWith({ numberedScreenClip(1, 0, 28.53), click });
        test::EditHarness edit(before);
        ASSERT_EQ(edit.perform(std::make_shared<TrimClipCommand>(clipId(1), MediaTime(6), MediaTime(22.53), ripple)),
            std::nullopt);
        const TimelineClip& screen = clipNamed(edit.timeline().clips, 1);
        const TimelineClip& sounds = clipNamed(edit.timeline().clips, 2);
        EXPECT_NEAR(sounds.start.seconds, screen.start.seconds, 1e-9);
        EXPECT_NEAR(sounds.endSeconds(), screen.endSeconds(), 1e-9);
        ASSERT_EQ(edit.undo(), std::nullopt);
        EXPECT_EQ(edit.timeline().clips, before.timeline.clips) << "undo brings back the click clip's length";
        ASSERT_EQ(edit.redo(), std::nullopt);
        EXPECT_NEAR(clipNamed(edit.timeline().clips, 2).endSeconds(), screen.endSeconds(), 1e-9);
    }
}

} // namespace
} // namespace velotrine
