#include "Features/Timeline/Panel/TimelineRulerTicks.h"

#include <gtest/gtest.h>

#include <cmath>

namespace velotrine {
namespace {

using TimelineRulerTicks::Kind;
using TimelineRulerTicks::Tick;

QList<double> labelTimes(const QList<Tick>& ticks)
{
    QList<double> out;
    for (const Tick& tick : ticks)
        if (tick.kind == Kind::label)
            out.append(tick.time);
    return out;
}

TEST(TimelineRulerTicks, intervalsFollowTheZoom)
{
    struct Case {
        double pps;
        TimelineRulerTicks::Intervals intervals;
    };
    for (const Case& c : { Case { 200, { 0.1, 0.5 } }, Case { 180, { 0.1, 0.5 } }, Case { 179.9, { 0.25, 1 } },
             Case { 70, { 0.5, 1 } }, Case { 40, { 1, 2 } }, Case { 24, { 1, 5 } }, Case { 10, { 5, 10 } },
             Case { 4, { 10, 30 } }, Case { 1.5, { 30, 60 } }, Case { 0.75, { 60, 120 } }, Case { 0.5, { 120, 300 } } })
        EXPECT_EQ(TimelineRulerTicks::rulerIntervals(c.pps), c.intervals) << c.pps;
}

TEST(TimelineRulerTicks, ticksAsData)
{
    // 0.5 pt/s over ten minutes: ticks 120 s apart, labels on the 300 s grid.
    const QList<Tick> far = TimelineRulerTicks::rulerTicks(0.5, 600, 600);
    ASSERT_GE(far.size(), 2);
    EXPECT_DOUBLE_EQ(far[1].time - far[0].time, 120);
    for (double t : labelTimes(far))
        EXPECT_NEAR(std::fmod(t, 300), 0, 1e-9) << t;

    // 200 pt/s: 0.1 s apart, a label every 0.5 s with one decimal.
    const QList<Tick> near = TimelineRulerTicks::rulerTicks(200, 2, 2);
    EXPECT_NEAR(near[1].time - near[0].time, 0.1, 1e-12);
    EXPECT_EQ(near[0].label, QStringLiteral("0.0s"));
    EXPECT_EQ(near[5].label, QStringLiteral("0.5s"));
    EXPECT_EQ(near[10].label, QStringLiteral("1.0s"));
    EXPECT_EQ(near[1].kind, Kind::minor);

    // One hour at 24 pt/s: k = 16, 227 ticks up to 3616 s, a label every 80 s.
    const QList<Tick> hour = TimelineRulerTicks::rulerTicks(24, 3600, 3600);
    ASSERT_EQ(hour.size(), 227);
    EXPECT_DOUBLE_EQ(hour.last().time, 3616);
    const QList<double> labels = labelTimes(hour);
    EXPECT_DOUBLE_EQ(labels[1] - labels[0], 80);
    EXPECT_EQ(hour[5].label, QStringLiteral("80s"));
    EXPECT_EQ(hour[5].kind, Kind::label);

    // A voiceover's end time far past the scale: still 240 ticks at most.
    EXPECT_EQ(TimelineRulerTicks::rulerTicks(200, 10, 10 + 180).size(), TimelineRulerTicks::kMaxTicks);
    // Only the asked range is made.
    const QList<Tick> window = TimelineRulerTicks::rulerTicks(24, 3600, 3600, 1000, 1100);
    ASSERT_FALSE(window.isEmpty());
    EXPECT_GE(window.first().time, 1000);
    EXPECT_LE(window.last().time, 1100);
}

} // namespace
} // namespace velotrine
