#include "Core/Models/MainLinkage.h"

#include <gtest/gtest.h>

namespace velotrine {
namespace {

QUuid idOf(int n) { return QUuid(QStringLiteral("00000000-0000-4000-8000-%1").arg(n, 12, 10, QLatin1Char('0'))); }

TimelineClip clip(int n, TrackKind track, double start, double duration, double sourceIn = 0, double speed = 1)
{
    TimelineClip result;
    result.id = idOf(n);
    result.kind = track == TrackKind::screen ? ClipKind::screenVideo : ClipKind::overlay;
    result.track = track;
    result.start = MediaTime(start);
    result.duration = MediaTime(duration);
    result.sourceIn = MediaTime(sourceIn);
    result.speed = speed;
    return result;
}

TEST(MainLinkage, rehostCompanions_followsTheRecordingUnderTheHost)
{
    // The main clip's in-point moved 2 s later, same place on the timeline.
    TimelineDocument timeline;
    timeline.clips = { clip(1, TrackKind::screen, 10, 20, 2), clip(2, TrackKind::overlays, 15, 2) };
    MainLinkage::rehostCompanions(timeline, { clip(1, TrackKind::screen, 10, 20, 0) }, { TrackKind::overlays });
    EXPECT_EQ(timeline.clips[1].start.seconds, 13);
    EXPECT_EQ(timeline.clips[1].duration.seconds, 2);
}

TEST(MainLinkage, rehostCompanions_fasterHostPullsInAndTrims)
{
    TimelineDocument timeline;
    timeline.clips = { clip(1, TrackKind::screen, 0, 5, 0, 2), clip(2, TrackKind::overlays, 4, 4) };
    MainLinkage::rehostCompanions(timeline, { clip(1, TrackKind::screen, 0, 10) }, { TrackKind::overlays });
    EXPECT_EQ(timeline.clips[1].start.seconds, 2);
    EXPECT_EQ(timeline.clips[1].duration.seconds, 3); // cut to end with the host
}

TEST(MainLinkage, rehostCompanions_leavesWhatItMustNotMove)
{
    TimelineDocument timeline;
    TimelineClip member = clip(4, TrackKind::overlays, 12, 1);
    member.parentID = idOf(9);
    timeline.clips = { clip(1, TrackKind::screen, 0, 20), clip(2, TrackKind::camera, 12, 1),
        clip(3, TrackKind::captions, 12, 1), member, clip(5, TrackKind::overlays, 40, 1) };
    const TimelineDocument before = timeline;
    const QList<TimelineClip> old { clip(1, TrackKind::screen, 10, 20) };
    MainLinkage::rehostCompanions(timeline, old, { TrackKind::camera, TrackKind::overlays });
    EXPECT_EQ(timeline.clips[1].start.seconds, 12); // capture tracks are not re-hosted here
    EXPECT_EQ(timeline.clips[2].start.seconds, 12); // captions are not enabled
    EXPECT_EQ(timeline.clips[3].start.seconds, 12); // inside a group
    EXPECT_EQ(timeline.clips[4].start.seconds, 40); // no old host
    MainLinkage::rehostCompanions(timeline, old, {});
    EXPECT_EQ(timeline, before);
}

} // namespace
} // namespace velotrine
