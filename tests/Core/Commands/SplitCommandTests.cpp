#include "Core/Commands/SplitAllAtPlayheadCommand.h"
#include "Core/Commands/SplitClipCommand.h"

#include "CommandTestSupport.h"

namespace velotrine {
namespace {

using test::clipId;
using test::clipNamed;
using test::numberedScreenClip;
using test::projectWith;
using test::timelineClip;
using test::validationFailure;

LayerKeyframe keyAt(int n, double time, double x)
{
    LayerKeyframe key;
    key.id = clipId(500 + n);
    key.time = time;
    key.transform.x = x;
    return key;
}

// What each piece shows at its own start and just before its end must be what the whole
// clip showed at those timeline times.
void expectSameFrames(const TimelineClip& whole, const TimelineClip& left, const TimelineClip& right)
{
    for (const TimelineClip* piece : { &left, &right }) {
        for (const double t : { piece->start.seconds, piece->endSeconds() - 0.001 })
            EXPECT_NEAR(piece->sourceSeconds(t), whole.sourceSeconds(t), 1e-9) << "at " << t;
    }
}

TEST(SplitClipCommand, pieces_keepTheSourceOfEveryKindOfClip)
{
    struct Case {
        const char* name;
        bool reversed;
        ClipKind kind;
        double leftIn;
        double rightIn;
    };
    // Speed 2, source in 10 s, start 5 s, 8 s long, cut at 9 s.
    const Case cases[] = {
        { "forward", false, ClipKind::screenVideo, 10, 18 },
        { "reversed", true, ClipKind::screenVideo, 18, 10 },
        { "freeze frame", false, ClipKind::freezeFrame, 10, 10 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TimelineClip clip = numberedScreenClip(1, 5, 8, 10, 2);
        clip.isReversed = c.reversed;
        clip.kind = c.kind;
        CreatedIds created;
        CreatedIds::Run ids = created.run();
        const auto [left, right] = SplitClipCommand::pieces(clip, MediaTime(9), std::nullopt, ids);
        EXPECT_EQ(left.id, clip.id);
        EXPECT_NE(right.id, clip.id);
        EXPECT_EQ(left.start.seconds, 5);
        EXPECT_EQ(left.duration.seconds, 4);
        EXPECT_EQ(left.sourceIn.seconds, c.leftIn);
        EXPECT_EQ(right.start.seconds, 9);
        EXPECT_EQ(right.duration.seconds, 4);
        EXPECT_EQ(right.sourceIn.seconds, c.rightIn);
        expectSameFrames(clip, left, right);
    }
}

TEST(SplitAllAtPlayheadCommand, targets_areTheChosenClipsMoreThanTenMillisecondsInside)
{
    TimelineClip group = timelineClip(3, TrackKind::overlays, 0, 10, 0, ClipKind::group);
    TimelineClip member = timelineClip(4, TrackKind::overlays, 1, 8, 0, ClipKind::overlay);
    member.parentID = group.id;
    const VelotrineProject project = projectWith({ numberedScreenClip(1, 0, 10),
        timelineClip(2, TrackKind::music, 4.99, 3), group, member, timelineClip(5, TrackKind::captions, 5.01, 1) });
    SplitAllAtPlayheadCommand all(MediaTime(5), {});
    VelotrineProject cut = project;
    all.execute(cut);
    EXPECT_EQ(all.created().size(), 3); // screen, group and member; not the music (0.01 s in) or the caption
    EXPECT_EQ(cut.timeline.clips.size(), project.timeline.clips.size() + 3);

    EXPECT_EQ(validationFailure(SplitAllAtPlayheadCommand(MediaTime(5), { clipId(2), clipId(5) }), project),
        QStringLiteral("Playhead isn\u2019t inside any clip to split"));
    EXPECT_EQ(validationFailure(SplitAllAtPlayheadCommand(MediaTime(9.995), { clipId(1) }), project),
        QStringLiteral("Playhead isn\u2019t inside any clip to split"));
    EXPECT_EQ(
        validationFailure(SplitAllAtPlayheadCommand(MediaTime(5), { clipId(2), clipId(1) }), project), std::nullopt);
}

TEST(SplitAllAtPlayheadCommand, rightPiecesOfALinkGroupShareOneNewGroup_leftPiecesKeepTheOld)
{
    const QUuid group = clipId(90);
    QList<TimelineClip> clips = { numberedScreenClip(1, 0, 10),
        timelineClip(2, TrackKind::camera, 0, 10, 0, ClipKind::cameraVideo),
        timelineClip(3, TrackKind::music, 20, 5, 0, ClipKind::music), timelineClip(4, TrackKind::music, 0, 10, 1) };
    clips[0].linkGroupID = group;
    clips[1].linkGroupID = group;
    clips[2].linkGroupID = group;
    VelotrineProject project = projectWith(clips);
    SplitAllAtPlayheadCommand command(MediaTime(4), {});
    command.execute(project);
    const TimelineClip& rightScreen = *CommandSupport::findClip(project.timeline.clips, command.created()[0].rightID);
    ASSERT_TRUE(rightScreen.linkGroupID);
    EXPECT_NE(*rightScreen.linkGroupID, group);
    for (const SplitAllAtPlayheadCommand::Cut& cut : command.created()) {
        const TimelineClip& left = *CommandSupport::findClip(project.timeline.clips, cut.leftID);
        const TimelineClip& right = *CommandSupport::findClip(project.timeline.clips, cut.rightID);
        EXPECT_EQ(left.linkGroupID, clipNamed(clips, left.id == clipId(4) ? 4 : 1).linkGroupID);
        EXPECT_EQ(right.linkGroupID, left.linkGroupID ? rightScreen.linkGroupID : std::nullopt);
    }
    EXPECT_EQ(clipNamed(project.timeline.clips, 3).linkGroupID, group); // not cut: stays with the left pieces
}

TEST(SplitAllAtPlayheadCommand, animatedClip_seamKeyframesHoldThePose_andUndoRejoinsWithOneSeamKey)
{
    TimelineClip clip = numberedScreenClip(1, 2, 10);
    clip.keyframes = { keyAt(1, 0, 0.1), keyAt(2, 3.9995, 0.2), keyAt(3, 4, 0.3), keyAt(4, 8, 0.7) };
    const VelotrineProject before = projectWith({ clip });
    VelotrineProject project = before;
    SplitAllAtPlayheadCommand command(MediaTime(6), {});
    command.execute(project);

    const TimelineClip& left = project.timeline.clips[0];
    const TimelineClip& right = project.timeline.clips[1];
    ASSERT_EQ(left.keyframes.size(), 2); // the keys within 0.001 s of the cut gave way to the seam
    EXPECT_EQ(left.keyframes[0].id, clipId(501));
    EXPECT_EQ(left.keyframes[1].time, 4);
    EXPECT_DOUBLE_EQ(left.keyframes[1].transform.x, 0.3);
    ASSERT_EQ(right.keyframes.size(), 2);
    EXPECT_EQ(right.keyframes[0].time, 0);
    EXPECT_EQ(right.keyframes[0].transform, left.keyframes[1].transform);
    EXPECT_NE(right.keyframes[0].id, left.keyframes[1].id);
    EXPECT_EQ(right.keyframes[1].time, 4);
    EXPECT_NE(right.keyframes[1].id, clipId(504));

    // Undo gives the clip back exactly: re-joining the keyframes would keep the seam key,
    // which changes the eased motion between the keys around it.
    command.undo(project);
    EXPECT_EQ(project.timeline.clips, before.timeline.clips);

    // The plain re-join keeps the right piece's seam key at the seam, the keys after it re-made.
    VelotrineProject joined = before;
    const QUuid rightID = SplitClipCommand::split(clipId(1), MediaTime(6), std::nullopt, joined);
    SplitClipCommand::unsplit(clipId(1), rightID, joined);
    ASSERT_EQ(joined.timeline.clips.size(), 1);
    const TimelineClip& whole = joined.timeline.clips[0];
    EXPECT_EQ(whole.duration.seconds, 10);
    ASSERT_EQ(whole.keyframes.size(), 3);
    EXPECT_EQ(whole.keyframes[1].time, 4);
    EXPECT_EQ(whole.keyframes[2].time, 8);
    EXPECT_NE(whole.keyframes[2].id, clipId(504));
}

TEST(SplitAllAtPlayheadCommand, undoOfThreeCuts_rejoinsAllAndRestoresReversedSource)
{
    TimelineClip reversed = timelineClip(2, TrackKind::broll, 1, 6, 0, ClipKind::broll);
    reversed.isReversed = true;
    reversed.sourceIn = MediaTime(3);
    reversed.speed = 1.5;
    const VelotrineProject before
        = projectWith({ numberedScreenClip(1, 0, 10, 2), reversed, timelineClip(3, TrackKind::music, 2, 4) });
    VelotrineProject project = before;
    SplitAllAtPlayheadCommand command(MediaTime(3), {});
    command.execute(project);
    EXPECT_EQ(command.created().size(), 3);
    EXPECT_EQ(command.created()[0].leftID, clipId(3)); // latest start first
    command.undo(project);
    EXPECT_EQ(project.timeline.clips, before.timeline.clips);

    // A piece that has gone cannot be re-joined.
    command.execute(project);
    project.timeline.clips.removeIf([&](const TimelineClip& clip) { return clip.id == command.created()[1].rightID; });
    EXPECT_EQ(test::failureOf([&] { command.undo(project); }), QStringLiteral("Cannot undo split"));
}

TEST(SplitClipCommand, split_failsForAMissingClipOrAPointOutside)
{
    VelotrineProject project = projectWith({ numberedScreenClip(1, 0, 10) });
    EXPECT_EQ(test::failureOf([&] { SplitClipCommand::split(clipId(9), MediaTime(5), std::nullopt, project); }),
        QStringLiteral("Clip not found"));
    EXPECT_EQ(test::failureOf([&] { SplitClipCommand::split(clipId(1), MediaTime(0.01), std::nullopt, project); }),
        QStringLiteral("Split point must be inside the clip"));
    const QUuid right = SplitClipCommand::split(clipId(1), MediaTime(5), std::nullopt, project);
    ASSERT_EQ(project.timeline.clips.size(), 2);
    EXPECT_EQ(project.timeline.clips[1].id, right);
    EXPECT_FALSE(project.timeline.clips[1].linkGroupID);
    EXPECT_TRUE(project.timeline.clips[1].keyframes.isEmpty());
}

} // namespace
} // namespace velotrine
