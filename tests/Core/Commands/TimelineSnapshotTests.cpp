#include "Core/Commands/TimelineSnapshot.h"

#include "CommandTestSupport.h"

#include <functional>

namespace velotrine {
namespace {

using test::projectWith;
using test::timelineClip;
using test::zoomBlock;

// A settled snapshot keeps only what the execution changed, lets the lists go, and still puts
// the timeline back exactly, whatever the execution did to the clips and zoom blocks.
TEST(TimelineSnapshot, settled_holdsOnlyTheChange_andRestoresExactly)
{
    const VelotrineProject before
        = projectWith({ timelineClip(1, TrackKind::overlays, 0, 5), timelineClip(2, TrackKind::music, 2, 3),
                          timelineClip(3, TrackKind::captions, 4, 2), timelineClip(4, TrackKind::overlays, 8, 5, 1) },
            { zoomBlock(1, 0.5, 1.5), zoomBlock(2, 2, 3) });
    const struct {
        const char* what;
        std::function<void(VelotrineProject&)> execute;
    } cases[] = {
        { "one clip moved", [](VelotrineProject& p) { p.timeline.clips[1].start = MediaTime(2.5); } },
        { "clips reordered and changed",
            [](VelotrineProject& p) {
                p.timeline.clips.move(3, 0);
                p.timeline.clips[0].start = MediaTime(0);
            } },
        { "a clip removed and one added",
            [](VelotrineProject& p) {
                p.timeline.clips.removeAt(2);
                p.timeline.clips.insert(1, timelineClip(9, TrackKind::music, 1, 1));
            } },
        { "zoom blocks replaced", [](VelotrineProject& p) { p.timeline.zooms = { zoomBlock(3, 7, 8) }; } },
        { "nothing", [](VelotrineProject&) {} },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        VelotrineProject project = before;
        TimelineSnapshot snapshot;
        snapshot.capture(project);
        c.execute(project);
        snapshot.settle(project);
        EXPECT_TRUE(snapshot.isCaptured());
        EXPECT_TRUE(snapshot.clips().isEmpty()); // the earlier lists are no longer held
        EXPECT_TRUE(snapshot.zooms().isEmpty());
        snapshot.restore(project);
        EXPECT_EQ(project.timeline, before.timeline);
    }
}

TEST(TimelineSnapshot, settleBeforeCapture_changesNothing_andRestoreStillRefuses)
{
    VelotrineProject project = projectWith({ timelineClip(1, TrackKind::overlays, 0, 5) });
    TimelineSnapshot snapshot;
    snapshot.settle(project);
    EXPECT_FALSE(snapshot.isCaptured());
    EXPECT_THROW(snapshot.restore(project), VelotrineError);
    EXPECT_EQ(project.timeline.clips.size(), 1);
}

} // namespace
} // namespace velotrine
