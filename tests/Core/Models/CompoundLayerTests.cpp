#include "Core/Models/CompoundLayer.h"

#include <gtest/gtest.h>

namespace velotrine {
namespace {

TimelineClip clip(int n, ClipKind kind, double start, std::optional<int> parent = std::nullopt)
{
    const auto id
        = [](int k) { return QUuid(QStringLiteral("00000000-0000-4000-8000-%1").arg(k, 12, 10, QLatin1Char('0'))); };
    TimelineClip result;
    result.id = id(n);
    result.kind = kind;
    result.track = TrackKind::overlays;
    result.start = MediaTime(start);
    result.duration = MediaTime(1);
    if (parent)
        result.parentID = id(*parent);
    return result;
}

QList<QUuid> clipIdsOf(const QList<TimelineClip>& clips)
{
    QList<QUuid> ids;
    for (const TimelineClip& c : clips)
        ids.append(c.id);
    return ids;
}

TEST(CompoundLayer, descendants_areBreadthFirstInListOrderAndSurviveCycles)
{
    // 1 ⊃ {2 (group) ⊃ {4}, 3}; 5 and 6 name each other as parents.
    const QList<TimelineClip> clips { clip(4, ClipKind::image, 0, 2), clip(1, ClipKind::group, 0),
        clip(2, ClipKind::group, 0, 1), clip(3, ClipKind::image, 0, 1), clip(5, ClipKind::group, 0, 6),
        clip(6, ClipKind::group, 0, 5) };
    EXPECT_EQ(clipIdsOf(CompoundLayer::descendants(clips[1].id, clips)),
        (QList<QUuid> { clips[2].id, clips[3].id, clips[0].id }));
    EXPECT_EQ(clipIdsOf(CompoundLayer::children(clips[1].id, clips)), (QList<QUuid> { clips[2].id, clips[3].id }));
    EXPECT_EQ(clipIdsOf(CompoundLayer::descendants(clips[4].id, clips)), QList<QUuid> { clips[5].id });
}

TEST(CompoundLayer, shiftDescendants_movesMembersNeverBeforeZeroAndIgnoresTinyShifts)
{
    TimelineDocument timeline;
    timeline.clips = { clip(1, ClipKind::group, 2), clip(2, ClipKind::image, 2, 1), clip(3, ClipKind::image, 7, 1),
        clip(4, ClipKind::image, 2) };
    TimelineDocument tiny = timeline;
    CompoundLayer::shiftDescendants(timeline.clips[0].id, -5, timeline);
    EXPECT_EQ(timeline.clips[0].start.seconds, 2); // the group itself stays
    EXPECT_EQ(timeline.clips[1].start.seconds, 0);
    EXPECT_EQ(timeline.clips[2].start.seconds, 2);
    EXPECT_EQ(timeline.clips[3].start.seconds, 2); // not a member
    const TimelineDocument before = tiny;
    CompoundLayer::shiftDescendants(tiny.clips[0].id, 0.00005, tiny);
    EXPECT_EQ(tiny, before);
}

} // namespace
} // namespace velotrine
