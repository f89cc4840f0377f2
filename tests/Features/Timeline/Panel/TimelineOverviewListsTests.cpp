#include "Core/Timeline/TimelineTestClips.h"
#include "Features/Timeline/Panel/TimelineOverviewLists.h"
#include "Features/Timeline/Panel/TimelinePanelMetrics.h"

#include <gtest/gtest.h>

#include <random>

namespace velotrine::test {
namespace {

TimelineDocument overviewTimeline(const QList<TimelineClip>& clips)
{
    TimelineDocument timeline;
    timeline.clips = clips;
    return timeline;
}

QList<double> visualEndsOf(const QList<TimelineOverviewBar>& bars)
{
    QList<double> ends;
    for (const TimelineOverviewBar& bar : bars)
        ends << bar.visualEnd;
    return ends;
}

TEST(TimelineOverviewLists, mainPicturesTouchAcrossSmallGaps_andOnlyVisibleAudibleSoundIsListed)
{
    struct Case {
        const char* name;
        double secondStart;
        QList<double> ends;
    };
    const Case cases[] = {
        { "0.05 s apart: touching", 2.05, { 2.05, 4.05 } },
        { "0.08 s apart: touching, the bound included", 2.08, { 2.08, 4.08 } },
        { "0.1 s apart: the gap shows", 2.1, { 2, 4.1 } },
        { "overlapping by 0.02 s: ends where the next starts", 1.98, { 1.98, 3.98 } },
        { "overlapping by 0.05 s: its own end", 1.95, { 2, 3.95 } },
    };
    for (const Case& c : cases) {
        const TimelineOverviewLists lists = TimelineOverviewLists::build(overviewTimeline(
            { timelineClip(2, TrackKind::screen, c.secondStart, 2), timelineClip(1, TrackKind::screen, 0, 2) }));
        ASSERT_EQ(lists.mainPicture.size(), 2) << c.name;
        EXPECT_EQ(lists.mainPicture[0].id, clipId(1)) << c.name;
        const QList<double> ends = visualEndsOf(lists.mainPicture);
        EXPECT_NEAR(ends[0], c.ends[0], 1e-9) << c.name;
        EXPECT_NEAR(ends[1], c.ends[1], 1e-9) << c.name;
    }

    TimelineClip muted = timelineClip(3, TrackKind::music, 0, 4);
    muted.isMuted = true;
    TimelineClip silent = timelineClip(4, TrackKind::music, 0, 4);
    silent.volume = 0;
    TimelineClip hiddenLane = timelineClip(5, TrackKind::music, 1, 4, 1);
    TimelineClip heard = timelineClip(6, TrackKind::soundEffects, 2, 1);
    TimelineClip music = timelineClip(7, TrackKind::music, 1, 1);
    TimelineClip upper = timelineClip(8, TrackKind::screen, 0, 3, 1);
    TimelineClip group = timelineClip(9, TrackKind::screen, 5, 3, 0, ClipKind::group);
    TimelineDocument timeline = overviewTimeline({ muted, silent, hiddenLane, heard, music, upper, group });
    timeline.hiddenLanes << TimelineLane::of(TrackKind::music, 1).id();
    const TimelineOverviewLists lists = TimelineOverviewLists::build(timeline);
    EXPECT_TRUE(lists.mainPicture.isEmpty());
    ASSERT_EQ(lists.audio.size(), 2);
    EXPECT_EQ(lists.audio[0].id, clipId(7));
    EXPECT_EQ(lists.audio[1].id, clipId(6));
}

TEST(TimelineOverviewLists, theSearchedVisualEndsEqualTheWalksOnRandomLists)
{
    std::mt19937 random(20261218);
    std::uniform_real_distribution<double> gap(-0.05, 0.15);
    std::uniform_real_distribution<double> length(0.0, 1.0);
    std::uniform_int_distribution<int> repeat(0, 5);
    for (int list = 0; list < 200; ++list) {
        QList<TimelineOverviewBar> bars;
        double start = 0;
        const int count = 1 + list % 40;
        for (int i = 0; i < count; ++i) {
            // Equal starts now and then, and zero-length clips.
            if (repeat(random) != 0)
                start += std::max(0.0, length(random) + gap(random));
            const double duration = repeat(random) == 0 ? 0.0 : length(random);
            bars.append({ QUuid::createUuid(), start, start + duration, start + duration });
        }
        std::shuffle(bars.begin(), bars.end(), random);
        std::stable_sort(bars.begin(), bars.end(),
            [](const TimelineOverviewBar& a, const TimelineOverviewBar& b) { return a.start < b.start; });
        QList<TimelineOverviewBar> walked = bars;
        QList<TimelineOverviewBar> searched = bars;
        TimelineOverviewLists::walkVisualEnds(walked);
        TimelineOverviewLists::searchVisualEnds(searched);
        ASSERT_EQ(visualEndsOf(searched), visualEndsOf(walked)) << "list " << list;
    }
}

TEST(TimelineOverviewLists, aPressSnapsOneFrameBeforeANearbyCut_neverBeforeTheClipsStart)
{
    // 100 points for 10 s: the snap window is 0.8 s.
    const TimelineOverviewScale scale = TimelineOverviewScale::of(100, 10, 0);
    const QList<TimelineOverviewBar> main
        = { { clipId(1), 0, 4, 4 }, { clipId(2), 4, 4.02, 4.02 }, { clipId(3), 6, 8, 8 } };
    struct Case {
        double x;
        double time;
    };
    const Case cases[] = {
        { 10, 1 }, // far from any cut
        { 32.1, 4 - 1.0 / 30 }, // one window before the cut at 4
        { 42.8, 4 - 1.0 / 30 }, // 0.35 windows after the cut at 4 (from clip 1, first in order)
        { 45, 4.5 }, // past 0.35 windows after the second clip's end
        { 82, 8 - 1.0 / 30 },
        { -20, 0 }, // held to the scale
        { 200, 10 },
    };
    for (const Case& c : cases)
        EXPECT_NEAR(timelineOverviewPressTime(scale, c.x, main), c.time, 1e-9) << c.x;
    // A clip shorter than a frame: its start.
    EXPECT_NEAR(timelineOverviewPressTime(scale, 40.1, { { clipId(2), 4, 4.02, 4.02 } }), 4, 1e-9);
    // No main pictures: no snapping.
    EXPECT_NEAR(timelineOverviewPressTime(scale, 40.1, {}), 4.01, 1e-9);

    EXPECT_DOUBLE_EQ(timelineOverviewAnchorX(148 + 1000, 148), 148 + 120);
    EXPECT_DOUBLE_EQ(timelineOverviewAnchorX(148 + 200, 148), 148 + 56);
    EXPECT_DOUBLE_EQ(timelineOverviewAnchorX(148 + 79, 148), 148 + 22.4);
}

TEST(TimelineOverviewLists, theWindowShowsWhatTheLanesShow_fromTheirLeftEdge)
{
    const double label = TimelinePanelMetrics::kLabelWidth;
    const double gutter = TimelinePanelMetrics::kTrackGutter;
    const auto lanesAt = [&](double pps, double scroll, double paneWidth) {
        TimelineTimeScale lanes;
        lanes.timeOrigin = 0;
        lanes.duration = 100;
        lanes.pixelsPerSecond = pps;
        lanes.paneWidth = paneWidth;
        lanes.scrollX = scroll;
        return lanes;
    };
    const TimelineOverviewScale strip = TimelineOverviewScale::of(500, 100, 0);
    struct Case {
        const char* name;
        TimelineTimeScale lanes;
        TimelineOverviewWindow window;
    };
    const Case cases[] = {
        { "zoomed out: the whole scale", lanesAt(0.5, 0, 1148), { 0, 500 } },
        // 152 points of lanes at 200 pt/s show 0.76 s: 3.8 points of strip, drawn 8 wide.
        { "zoomed in very far: 8 points", lanesAt(200, -2000, 300), { (2000 - gutter) / 200 * 5, 8 } },
        // At 20 pt/s the document is 2,200 wide; scrolled to its end the lanes show 52...100 s.
        { "scrolled to the end: the trailing edge at the strip's end", lanesAt(20, -1052, 1148), { 260, 240 } },
        // Scrolled 500 points at 10 pt/s the lanes begin at (500 - 12) / 10 = 48.8 s, not at the
        // time under the header column's left edge, 14.8 s earlier.
        { "at 10 pt/s it starts at the lanes' left edge", lanesAt(10, -500, 1148), { 244, 256 } },
    };
    for (const Case& c : cases) {
        const TimelineOverviewWindow window = timelineOverviewWindow(strip, c.lanes, label, gutter);
        EXPECT_NEAR(window.x, c.window.x, 1e-6) << c.name;
        EXPECT_NEAR(window.width, c.window.width, 1e-6) << c.name;
    }
    EXPECT_DOUBLE_EQ(timelineOverviewPlayheadX(strip, -3), 0);
    EXPECT_DOUBLE_EQ(timelineOverviewPlayheadX(strip, 150), 500);
    EXPECT_DOUBLE_EQ(timelineOverviewPlayheadX(strip, 10), 50);
}

} // namespace
} // namespace velotrine::test
