#include "Core/Commands/PasteTimelineItemsCommand.h"
#include "Core/Commands/TimelineClipboard.h"
#include "Core/Utilities/JsonReader.h"

#include "EditHarness.h"

namespace velotrine {
namespace {

using test::clipId;
using test::timelineClip;
using test::zoomBlock;
using Placement = PasteTimelineItemsCommand::Placement;

// The pasted copy of a clip: the added clip whose label is the source's number.
TimelineClip labelled(int n, TimelineClip clip)
{
    clip.label = QString::number(n);
    return clip;
}

const TimelineClip& pastedCopy(const test::EditHarness& harness, const PasteTimelineItemsCommand& command, int n)
{
    for (const QUuid& id : command.addedClipIDs()) {
        const TimelineClip* clip = CommandSupport::findClip(harness.timeline().clips, id);
        if (clip && clip->label == QString::number(n))
            return *clip;
    }
    static TimelineClip missing;
    ADD_FAILURE() << "no copy of " << n;
    return missing;
}

TEST(TimelineClipboard, survivesJson_andNeedsBothLists)
{
    TimelineClipboard clipboard;
    clipboard.clips = { labelled(1, test::numberedScreenClip(1, 0, 5)) };
    clipboard.zooms = { zoomBlock(1, 1, 2) };
    EXPECT_EQ(TimelineClipboard::fromJson(JsonReader(clipboard.toJson())), clipboard);
    QJsonObject withoutZooms = clipboard.toJson();
    withoutZooms.remove(QStringLiteral("zooms"));
    EXPECT_ANY_THROW(TimelineClipboard::fromJson(JsonReader(withoutZooms)));

    TimelineClip group = timelineClip(2, TrackKind::images, 0, 5, 0, ClipKind::group);
    TimelineClip member = timelineClip(3, TrackKind::images, 0, 5, 0, ClipKind::image);
    member.parentID = group.id;
    VelotrineProject project = test::projectWith({ test::numberedScreenClip(1, 0, 5), group, member });
    const TimelineClipboard copied = TimelineClipboard::copying(project, { group.id }, {});
    EXPECT_EQ(copied.clips, (QList<TimelineClip> { group, member }));
}

TEST(PasteTimelineItemsCommand, stackedOnTop_screenPicturesBecomeBrollAndLanesStayTogether)
{
    TimelineClip full = labelled(1, test::numberedScreenClip(1, 0, 5));
    TimelineClip narrow = labelled(2, test::numberedScreenClip(2, 6, 2));
    narrow.transform.width = 0.9;
    TimelineClip group = labelled(3, timelineClip(3, TrackKind::screen, 10, 4, 1, ClipKind::group));
    TimelineClip member = labelled(4, timelineClip(4, TrackKind::overlays, 10, 2, 0, ClipKind::overlay));
    member.parentID = group.id;
    member.transform = test::layerBox(0.5, 0.5, 0.5, 0.5);
    TimelineClip a = labelled(5, timelineClip(5, TrackKind::music, 0, 2, 1, ClipKind::music));
    TimelineClip b = labelled(6, timelineClip(6, TrackKind::music, 3, 2, 1, ClipKind::music));
    TimelineClip c = labelled(7, timelineClip(7, TrackKind::music, 0, 2, 0, ClipKind::music));
    TimelineClip camera = labelled(8, timelineClip(8, TrackKind::camera, 0, 5, 0, ClipKind::cameraVideo));
    TimelineClip loneMember = labelled(9, timelineClip(9, TrackKind::images, 20, 2, 0, ClipKind::image));
    loneMember.parentID = clipId(77);
    VelotrineProject project = test::projectWith({ full, narrow, group, member, a, c, b, camera,
        timelineClip(20, TrackKind::music, 0, 30, 3, ClipKind::music) });
    CommandSupport::sortClipsByStart(project.timeline.clips);

    test::EditHarness harness(project);
    const auto command = std::make_shared<PasteTimelineItemsCommand>(
        QList<TimelineClip> { full, narrow, group, member, a, b, c, camera, loneMember }, QList<ZoomBlock> {},
        Placement::stackOnTop());
    ASSERT_EQ(harness.perform(command), std::nullopt);
    const TimelineClip& fullCopy = pastedCopy(harness, *command, 1);
    EXPECT_EQ(fullCopy.track, TrackKind::broll);
    EXPECT_EQ(fullCopy.kind, ClipKind::broll);
    EXPECT_EQ(fullCopy.transform.x, 0.74);
    EXPECT_EQ(fullCopy.transform.y, 0.26);
    EXPECT_EQ(fullCopy.transform.width, 0.48);
    EXPECT_GE(fullCopy.transform.cornerRadius, 0.012);
    EXPECT_EQ(pastedCopy(harness, *command, 2).transform, narrow.transform);
    EXPECT_EQ(pastedCopy(harness, *command, 2).track, TrackKind::broll);

    const TimelineClip& groupCopy = pastedCopy(harness, *command, 3);
    EXPECT_EQ(groupCopy.kind, ClipKind::group) << "a group stays a group";
    EXPECT_EQ(groupCopy.track, TrackKind::broll);
    const TimelineClip& memberCopy = pastedCopy(harness, *command, 4);
    EXPECT_EQ(memberCopy.parentID, groupCopy.id);
    EXPECT_NE(memberCopy.transform, member.transform) << "the member follows its group's new pose";
    EXPECT_EQ(pastedCopy(harness, *command, 9).parentID, std::nullopt);

    // The lanes as the paste chose them, before the lane repair renumbers them.
    VelotrineProject direct = project;
    PasteTimelineItemsCommand again(QList<TimelineClip> { a, b, c, camera }, {}, Placement::stackOnTop());
    again.execute(direct);
    QList<std::int64_t> lanes;
    for (const QUuid& id : again.addedClipIDs())
        lanes.append(CommandSupport::findClip(direct.timeline.clips, id)->layerIndex);
    EXPECT_EQ(lanes, (QList<std::int64_t> { 4, 4, 5, 0 }));

    ASSERT_EQ(harness.undo(), std::nullopt);
    EXPECT_EQ(harness.timeline().clips, project.timeline.clips);
    EXPECT_EQ(harness.perform(std::make_shared<PasteTimelineItemsCommand>(
                  QList<TimelineClip> {}, QList<ZoomBlock> {}, Placement::stackOnTop())),
        QStringLiteral("Clipboard is empty"));
}

TEST(PasteTimelineItemsCommand, zoomBlocksLandAfterTheLatestEnd_andNeverOverlap)
{
    ZoomBlock manual = zoomBlock(1, 2, 4);
    manual.isManual = true;
    const VelotrineProject project
        = test::projectWith({ test::numberedScreenClip(1, 0, 10) }, { manual, zoomBlock(2, 5, 9.9) });
    test::EditHarness harness(project);
    const auto command = std::make_shared<PasteTimelineItemsCommand>(
        QList<TimelineClip> {}, QList<ZoomBlock> { manual, zoomBlock(3, 6, 6.1) }, Placement::stackOnTop());
    ASSERT_EQ(harness.perform(command), std::nullopt);
    const QList<ZoomBlock>& zooms = harness.timeline().zooms;
    ASSERT_EQ(zooms.size(), 4);
    for (qsizetype i = 1; i < zooms.size(); ++i)
        EXPECT_LE(zooms[i - 1].range.end.seconds, zooms[i].range.start.seconds + 1e-9) << i;
    const auto pasted = [&](qsizetype i) {
        return *std::find_if(
            zooms.cbegin(), zooms.cend(), [&](const ZoomBlock& z) { return z.id == command->addedZoomIDs()[i]; });
    };
    EXPECT_NEAR(pasted(0).range.start.seconds, 9.95, 1e-9) << "0.05 s after the latest end";
    EXPECT_NEAR(pasted(1).range.end.seconds - pasted(1).range.start.seconds, 0.2, 1e-9);
    ASSERT_EQ(harness.undo(), std::nullopt);
    EXPECT_EQ(harness.timeline().zooms, project.timeline.zooms);
}

TEST(PasteTimelineItemsCommand, atATimeShiftsFromTheEarliestItem_eachClipOnItsOwnLane)
{
    const VelotrineProject project
        = test::projectWith({ timelineClip(1, TrackKind::overlays, 0, 10, 0, ClipKind::overlay) });
    test::EditHarness harness(project);
    const auto command = std::make_shared<PasteTimelineItemsCommand>(
        QList<TimelineClip> { labelled(2, timelineClip(2, TrackKind::overlays, 4, 1, 0, ClipKind::overlay)),
            labelled(3, timelineClip(3, TrackKind::overlays, 5, 1, 0, ClipKind::overlay)) },
        QList<ZoomBlock> { zoomBlock(1, 3, 3.5) }, Placement::at(MediaTime(10)));
    ASSERT_EQ(harness.perform(command), std::nullopt);
    EXPECT_DOUBLE_EQ(pastedCopy(harness, *command, 2).start.seconds, 11);
    EXPECT_DOUBLE_EQ(pastedCopy(harness, *command, 3).start.seconds, 12);
    EXPECT_NE(pastedCopy(harness, *command, 2).layerIndex, pastedCopy(harness, *command, 3).layerIndex);
    EXPECT_TRUE(test::hasRange(harness.timeline().zooms[0], 10, 10.5));
}

} // namespace
} // namespace velotrine
