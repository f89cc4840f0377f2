#include "Core/Commands/LinkClipsCommand.h"
#include "Core/Commands/UnlinkClipsCommand.h"

#include "CommandTestSupport.h"

namespace velotrine {
namespace {

using test::clipId;
using test::clipNamed;
using test::projectWith;
using test::timelineClip;
using test::validationFailure;

QList<TimelineClip> linkFixture()
{
    QList<TimelineClip> clips;
    for (int n = 1; n <= 7; ++n)
        clips.append(timelineClip(n, TrackKind::overlays, n, 1, n, ClipKind::overlay));
    clips[1].linkGroupID = clipId(81); // 2 and 3 in G1
    clips[2].linkGroupID = clipId(81);
    clips[3].linkGroupID = clipId(82); // 4 and 5 in G2
    clips[4].linkGroupID = clipId(82);
    clips[5].parentID = clipId(1); // 6 inside a group
    return clips;
}

TEST(LinkClipsCommand, groupChoice_reusesTheOneSharedGroup_mergesSeveralIntoANewOne)
{
    struct Case {
        const char* name;
        QList<int> selected;
        QList<int> joined; // clips that end in one group
        std::optional<int> reusedGroup;
    };
    const Case cases[] = {
        { "two unlinked", { 1, 7 }, { 1, 7 }, std::nullopt },
        { "one of G1 and an unlinked clip", { 2, 1 }, { 1, 2, 3 }, 81 },
        { "one of G1 and one of G2", { 3, 4 }, { 2, 3, 4, 5 }, std::nullopt },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const VelotrineProject before = projectWith(linkFixture());
        VelotrineProject project = before;
        QList<QUuid> ids;
        for (int n : c.selected)
            ids.append(clipId(n));
        LinkClipsCommand command(ids);
        ASSERT_EQ(validationFailure(command, project), std::nullopt);
        command.execute(project);
        const std::optional<QUuid> group = clipNamed(project.timeline.clips, c.joined.first()).linkGroupID;
        ASSERT_TRUE(group);
        for (int n : c.joined)
            EXPECT_EQ(clipNamed(project.timeline.clips, n).linkGroupID, group) << n;
        if (c.reusedGroup) {
            EXPECT_EQ(*group, clipId(*c.reusedGroup));
        } else {
            EXPECT_NE(*group, clipId(81));
            EXPECT_NE(*group, clipId(82));
        }
        command.undo(project);
        EXPECT_EQ(project.timeline.clips, before.timeline.clips);
    }
}

TEST(LinkClipsCommand, needsTwoTopLevelClips)
{
    const VelotrineProject project = projectWith(linkFixture());
    EXPECT_EQ(validationFailure(LinkClipsCommand({ clipId(1), clipId(6) }), project),
        QStringLiteral("Select at least two clips to link"));
    EXPECT_EQ(validationFailure(LinkClipsCommand({ clipId(1), clipId(99) }), project),
        QStringLiteral("Select at least two clips to link"));
}

TEST(UnlinkClipsCommand, unlinksTheSelection_theRestOfTheGroupStaysLinked)
{
    QList<TimelineClip> clips = linkFixture();
    clips[0].linkGroupID = clipId(81); // G1 now has 1, 2 and 3
    const VelotrineProject before = projectWith(clips);
    VelotrineProject project = before;
    UnlinkClipsCommand command({ clipId(2), clipId(4) });
    command.execute(project);
    EXPECT_FALSE(clipNamed(project.timeline.clips, 2).linkGroupID);
    EXPECT_EQ(clipNamed(project.timeline.clips, 1).linkGroupID, clipId(81));
    EXPECT_EQ(clipNamed(project.timeline.clips, 3).linkGroupID, clipId(81));
    EXPECT_EQ(clipNamed(project.timeline.clips, 5).linkGroupID, clipId(82)); // alone, still linked
    command.undo(project);
    EXPECT_EQ(project.timeline.clips, before.timeline.clips);

    EXPECT_EQ(validationFailure(UnlinkClipsCommand({ clipId(1) }), projectWith(linkFixture())),
        QStringLiteral("No linked clips in selection"));
    EXPECT_EQ(validationFailure(UnlinkClipsCommand({}), project), QStringLiteral("No linked clips in selection"));
    // An unlinked clip selected with a linked one: the unlink succeeds and its undo leaves it unlinked.
    VelotrineProject mixed = projectWith(linkFixture());
    UnlinkClipsCommand both({ clipId(1), clipId(2) });
    EXPECT_EQ(validationFailure(both, mixed), std::nullopt);
    both.execute(mixed);
    both.undo(mixed);
    EXPECT_FALSE(clipNamed(mixed.timeline.clips, 1).linkGroupID);
    EXPECT_EQ(clipNamed(mixed.timeline.clips, 2).linkGroupID, clipId(81));
}

} // namespace
} // namespace velotrine
