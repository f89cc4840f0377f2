#include "Core/Timeline/ZoomLayout.h"

#include "TimelineTestClips.h"

#include <gtest/gtest.h>

#include <cmath>

namespace velotrine {
namespace {

using test::zoomBlock;
using Mode = ZoomLayout::ResizeMode;

constexpr double kEps = 1e-9;

void expectRange(const std::optional<MediaRange>& range, double start, double end)
{
    ASSERT_TRUE(range.has_value());
    EXPECT_NEAR(range->start.seconds, start, kEps);
    EXPECT_NEAR(range->end.seconds, end, kEps);
}

TEST(ZoomLayoutRanges, fitNewRangeFindsTheFirstGapOfAFifthKeepingTheSpacing)
{
    struct Case {
        const char* name;
        QList<std::pair<double, double>> blocks;
        double start, duration, timelineEnd;
        std::optional<std::pair<double, double>> expected;
    };
    const Case cases[] = {
        { "empty lane", {}, 3, 2, 10, { { 3, 5 } } },
        { "stops the spacing before the limit", {}, 3, 2, 4, { { 3, 3.96 } } },
        { "widened to a fifth", {}, 3, 0.06, 10, { { 3, 3.2 } } },
        { "start inside a block", { { 2, 6 } }, 3, 2, 10, { { 6.04, 8.04 } } },
        { "gap of 0.22 s before the next", { { 3, 5 }, { 5.3, 8 } }, 4.5, 2, 10, { { 5.04, 5.26 } } },
        { "gap of 0.17 s is skipped", { { 3, 5 }, { 5.25, 8 } }, 4.5, 2, 20, { { 8.04, 10.04 } } },
        { "shortened to the gap", { { 8, 9 } }, 7, 2, 20, { { 7, 7.96 } } },
        { "unsorted lane", { { 5.25, 8 }, { 3, 5 } }, 4.5, 1, 10, { { 8.04, 9.04 } } },
        // Touching the end of a block, or inside its spacing, moves on to keep 0.04 s.
        { "start at a block's end", { { 3, 5 } }, 5, 1, 10, { { 5.04, 6.04 } } },
        { "start inside the spacing", { { 3, 5 } }, 5.02, 1, 10, { { 5.04, 6.04 } } },
        { "start just past the spacing", { { 3, 5 } }, 5.0395, 1, 10, { { 5.0395, 6.0395 } } },
        { "negative start", {}, -2, 1, 10, { { 0, 1 } } },
        { "no room before the limit", { { 0, 3.9 } }, 1, 1, 4, std::nullopt },
        { "no room in any gap", { { 0, 1 }, { 1.2, 2 }, { 2.2, 4 } }, 0.5, 1, 4, std::nullopt },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QList<ZoomBlock> lane;
        for (const auto& [start, end] : c.blocks)
            lane.append(zoomBlock(static_cast<int>(lane.size()), start, end));
        const auto range = ZoomLayout::fitNewRange(c.start, c.duration, lane, c.timelineEnd);
        if (!c.expected) {
            EXPECT_FALSE(range.has_value());
            continue;
        }
        expectRange(range, c.expected->first, c.expected->second);
    }
    expectRange(ZoomLayout::fitNewRange(std::nan(""), 1, {}, 10), 0, 1);
}

TEST(ZoomLayoutRanges, clampRangeHoldsAnEditBetweenItsNeighboursByMode)
{
    struct Case {
        const char* name;
        QList<std::pair<double, double>> others;
        double start, end;
        std::optional<double> timelineEnd;
        Mode mode;
        double expectedStart, expectedEnd;
    };
    const Case cases[] = {
        { "move stops before the next", { { 9.52, 12 } }, 7.5, 9.5, std::nullopt, Mode::move, 7.48, 9.48 },
        { "move never before the previous end", { { 0, 7.46 }, { 9.52, 12 } }, 7.5, 9.5, std::nullopt, Mode::move, 7.5,
            9.48 },
        { "move ignores an overlapped neighbour", { { 8, 9 } }, 7.5, 9.5, std::nullopt, Mode::move, 7.5, 9.5 },
        // A move keeps the block's length at the timeline's edges instead of cutting it.
        { "move inside the timeline end", {}, 8, 10, 9.0, Mode::move, 7, 9 },
        { "move lifts a negative start", {}, -1, 1, std::nullopt, Mode::move, 0, 2 },
        { "move shortens only when the timeline is too short", {}, 1, 4, 2.0, Mode::move, 0, 2 },
        { "trailing keeps its start", { { 6, 8 } }, 2, 7, std::nullopt, Mode::trailing, 2, 7 },
        { "trailing stops at the next", { { 6, 8 } }, 2, 5.99, std::nullopt, Mode::trailing, 2, 5.96 },
        { "trailing keeps the spacing after the previous", { { 0, 2 } }, 2.01, 4, std::nullopt, Mode::trailing, 2.04,
            4 },
        { "trailing without end or neighbour is free", {}, 2, 50, std::nullopt, Mode::trailing, 2, 50 },
        { "leading never passes the upper bound", {}, 2, 12, 10.0, Mode::leading, 2, 10 },
        { "leading ignores an overlapped previous", { { 0, 2 } }, 1.99, 4, std::nullopt, Mode::leading, 1.99, 4 },
        { "leading stops after the previous", { { 0, 2 } }, 2.01, 4, std::nullopt, Mode::leading, 2.04, 4 },
        { "fit pulls both edges in", { { 0, 1 }, { 5, 6 } }, 1.01, 4.99, std::nullopt, Mode::fit, 1.04, 4.96 },
        { "fit widens to a fifth", {}, 3, 3.05, std::nullopt, Mode::fit, 3, 3.2 },
        { "fit lengthens backwards before the next", { { 3.2, 5 } }, 3.0, 3.05, std::nullopt, Mode::fit, 2.96, 3.16 },
        { "fit to the timeline end", {}, 3, 12, 10.0, Mode::fit, 3, 10 },
        // Less than 0.1999 s of room between the neighbours: the edit comes back unchanged.
        { "no room keeps the input", { { 0, 1 }, { 1.24, 2 } }, 1.0, 1.1, std::nullopt, Mode::fit, 1.0, 1.1 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QList<ZoomBlock> lane;
        for (const auto& [start, end] : c.others)
            lane.append(zoomBlock(static_cast<int>(lane.size()), start, end));
        ZoomBlock edited = zoomBlock(99, 0, 0);
        lane.append(edited); // its own old state is skipped by id
        const MediaRange range = ZoomLayout::clampRange(
            MediaRange { MediaTime(c.start), MediaTime(c.end) }, edited.id, lane, {}, c.timelineEnd, c.mode);
        EXPECT_NEAR(range.start.seconds, c.expectedStart, kEps);
        EXPECT_NEAR(range.end.seconds, c.expectedEnd, kEps);
    }
}

TEST(ZoomLayoutRanges, clampRangeIgnoresTheBlocksMovingWithTheEdit)
{
    const QList<ZoomBlock> lane = { zoomBlock(1, 2, 4), zoomBlock(2, 4.5, 6), zoomBlock(3, 9, 10) };
    const MediaRange moved { MediaTime(3), MediaTime(5) };
    const MediaRange alone = ZoomLayout::clampRange(moved, lane[0].id, lane, {}, std::nullopt, Mode::move);
    EXPECT_NEAR(alone.start.seconds, 3, kEps); // block 2 overlaps and restrains nothing
    const MediaRange pushed { MediaTime(6), MediaTime(8.5) };
    const MediaRange held = ZoomLayout::clampRange(pushed, lane[0].id, lane, {}, std::nullopt, Mode::move);
    EXPECT_NEAR(held.start.seconds, 6.04, kEps);
    EXPECT_NEAR(held.end.seconds, 8.54, kEps);
    const MediaRange together
        = ZoomLayout::clampRange(pushed, lane[0].id, lane, { lane[1].id }, std::nullopt, Mode::move);
    EXPECT_NEAR(together.start.seconds, 6, kEps);
    EXPECT_NEAR(together.end.seconds, 8.5, kEps);
}

TEST(ZoomLayoutRanges, resolveOverlapsPlacesManualBlocksFirstAndMovesTheRest)
{
    ZoomBlock manual = zoomBlock(1, 1, 3);
    manual.isManual = true;
    ZoomBlock automatic = zoomBlock(2, 2, 4);
    manual.strength = 0.7;
    for (bool preserving : { false, true }) {
        SCOPED_TRACE(preserving);
        const QList<ZoomBlock> input = { automatic, manual };
        const QList<ZoomBlock> result = preserving ? ZoomLayout::resolveOverlapsPreservingAll(input, true)
                                                   : ZoomLayout::resolveOverlaps(input, true);
        ASSERT_EQ(result.size(), 2);
        EXPECT_EQ(result[0], manual);
        EXPECT_EQ(result[1].id, automatic.id);
        EXPECT_NEAR(result[1].range.start.seconds, 3.04, kEps);
        EXPECT_NEAR(result[1].range.end.seconds, 5.04, kEps);
    }
    // Without the preference the earlier block keeps its place.
    const QList<ZoomBlock> plain = ZoomLayout::resolveOverlaps({ manual, zoomBlock(3, 0.5, 2) }, false);
    ASSERT_EQ(plain.size(), 2);
    EXPECT_NEAR(plain[0].range.start.seconds, 0.5, kEps);
    EXPECT_NEAR(plain[1].range.start.seconds, 2.04, kEps);
    EXPECT_NEAR(plain[1].range.end.seconds, 4.04, kEps);
}

TEST(ZoomLayoutRanges, resolveOverlapsOrdersEqualStartsByIdText)
{
    ZoomBlock low = zoomBlock(0, 2, 3);
    ZoomBlock high = zoomBlock(0, 2, 4);
    low.id = QUuid(QStringLiteral("0A000000-0000-4000-8000-000000000000"));
    high.id = QUuid(QStringLiteral("B0000000-0000-4000-8000-000000000000"));
    for (const QList<ZoomBlock>& input : { QList<ZoomBlock> { high, low }, QList<ZoomBlock> { low, high } }) {
        const QList<ZoomBlock> result = ZoomLayout::resolveOverlaps(input, true);
        ASSERT_EQ(result.size(), 2);
        EXPECT_EQ(result[0].id, low.id);
        EXPECT_NEAR(result[1].range.start.seconds, 3.04, kEps);
        EXPECT_NEAR(result[1].range.end.seconds, 5.04, kEps);
    }
}

TEST(ZoomLayoutRanges, resolvedBlocksNeverOverlapAndKeepTheirOtherFields)
{
    QList<ZoomBlock> input;
    for (int i = 0; i < 40; ++i) {
        ZoomBlock zoom = zoomBlock(i, (i * 7 % 13) * 0.9, (i * 7 % 13) * 0.9 + 0.1 + (i % 5) * 0.8);
        zoom.isManual = i % 3 == 0;
        zoom.targetX = i / 40.0;
        input.append(zoom);
    }
    const QList<ZoomBlock> result = ZoomLayout::resolveOverlapsPreservingAll(input, true);
    ASSERT_EQ(result.size(), input.size());
    for (qsizetype i = 0; i < result.size(); ++i) {
        EXPECT_GE(result[i].range.end.seconds - result[i].range.start.seconds, 0.2 - kEps);
        if (i > 0) {
            EXPECT_GE(result[i].range.start.seconds - result[i - 1].range.end.seconds, 0.04 - kEps) << i;
        }
        const auto original
            = std::find_if(input.begin(), input.end(), [&](const ZoomBlock& zoom) { return zoom.id == result[i].id; });
        ASSERT_NE(original, input.end());
        ZoomBlock expected = *original;
        expected.range = result[i].range;
        EXPECT_EQ(result[i], expected);
    }
}

TEST(ZoomLayoutRanges, transitionsAreClampedAndSuggestedPerStyle)
{
    const auto squeezed = ZoomLayout::clampTransitions(3, 3, 2);
    EXPECT_NEAR(squeezed.entry, 0.94, kEps);
    EXPECT_NEAR(squeezed.exit, 0.94, kEps);
    const auto floored = ZoomLayout::clampTransitions(0.01, std::nan(""), 5);
    EXPECT_NEAR(floored.entry, 0.05, kEps);
    EXPECT_NEAR(floored.exit, 0.05, kEps);
    const auto tiny = ZoomLayout::clampTransitions(1, 1, 0.01); // counts as 0.12 s long
    EXPECT_NEAR(tiny.entry + tiny.exit, 0.1104, kEps);
    const auto capped = ZoomLayout::clampTransitions(20, 20, 100);
    EXPECT_NEAR(capped.entry, 8, kEps);

    struct Case {
        ZoomMotionStyle style;
        double magnification, entry, exit;
    };
    const double a2 = std::log(2.0) / std::log(5.0);
    const double aLow = std::log(1.15) / std::log(5.0);
    const Case cases[] = {
        { ZoomMotionStyle::cinematic, 5, 3.15, 3.528 },
        { ZoomMotionStyle::smooth, 2, 1.05 * a2 + 0.42, 1.06 * (1.05 * a2 + 0.42) },
        { ZoomMotionStyle::slide, 2, 0.55 * a2 + 0.26, 0.48 * a2 + 0.3 },
        { ZoomMotionStyle::basic, 1.0, 0.38 * aLow + 0.22, 0.38 * aLow + 0.22 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.style));
        const auto suggested = ZoomLayout::suggestedTransition(c.style, c.magnification, 1000);
        EXPECT_NEAR(suggested.entry, c.entry, 1e-9);
        EXPECT_NEAR(suggested.exit, c.exit, 1e-9);
    }
    const auto fitted = ZoomLayout::suggestedTransition(ZoomMotionStyle::cinematic, 5, 2);
    EXPECT_NEAR(fitted.entry + fitted.exit, 1.88, kEps);
}

TEST(ZoomLayoutRanges, magnificationLabelRoundsHalfAwayAndDropsWholeDecimals)
{
    struct Case {
        double strength;
        const char16_t* label;
    };
    const Case cases[] = {
        { 1, u"2.4×" },
        { 0.74, u"2×" }, // 1.999 rounds to 2.0
        { 0.52, u"1.7×" },
        { 0, u"1.1×" }, // floored at 0.05
        { 2.2222222, u"4×" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.strength);
        EXPECT_EQ(ZoomLayout::magnificationLabel(c.strength), QString::fromUtf16(c.label));
    }
}

TEST(ZoomLayoutRanges, speedPresetsSizeTheTransitionsAndSmoothGrowsTheBlock)
{
    ZoomBlock snappy = zoomBlock(1, 2, 6);
    snappy.strength = 1;
    snappy.motionStyle = ZoomMotionStyle::smooth;
    snappy.applySpeedPreset(ZoomSpeedPreset::snappy, { snappy }, std::nullopt);
    const double a = std::log(2.35) / std::log(5.0);
    EXPECT_NEAR(snappy.entryDuration, (1.05 * a + 0.42) * 0.34, 1e-9);
    EXPECT_NEAR(snappy.exitDuration, 1.06 * (1.05 * a + 0.42) * 0.34, 1e-9);
    EXPECT_NEAR(snappy.entryDuration, 0.332, 0.001);
    EXPECT_NEAR(snappy.exitDuration, 0.352, 0.001);
    EXPECT_NEAR(snappy.range.end.seconds, 6, kEps);

    // Normal fits into a short block instead of growing it.
    ZoomBlock normal = zoomBlock(2, 2, 2.5);
    normal.strength = 1;
    normal.motionStyle = ZoomMotionStyle::cinematic;
    normal.applySpeedPreset(ZoomSpeedPreset::normal, {}, std::nullopt);
    EXPECT_NEAR(normal.range.end.seconds, 2.5, kEps);
    EXPECT_NEAR(normal.entryDuration + normal.exitDuration, 0.46, kEps);

    // Smooth grows the trailing edge (needing about 2.536 s) up to the next block.
    const double entry = (1.05 * a + 0.42) * 1.18;
    const double exit = 1.06 * (1.05 * a + 0.42) * 1.18;
    ZoomBlock smooth = zoomBlock(3, 2, 3);
    smooth.strength = 1;
    smooth.motionStyle = ZoomMotionStyle::smooth;
    const QList<ZoomBlock> lane = { smooth, zoomBlock(4, 4.55, 6) };
    smooth.applySpeedPreset(ZoomSpeedPreset::smooth, lane, std::nullopt);
    EXPECT_NEAR(smooth.range.start.seconds, 2, kEps);
    EXPECT_NEAR(smooth.range.end.seconds, 4.51, kEps);
    EXPECT_NEAR(smooth.entryDuration, entry, 1e-9);
    EXPECT_NEAR(smooth.exitDuration, exit, 1e-9);

    // Held by the timeline end, the transitions are squeezed into what is left.
    ZoomBlock held = zoomBlock(6, 2, 3);
    held.strength = 1;
    held.motionStyle = ZoomMotionStyle::smooth;
    held.applySpeedPreset(ZoomSpeedPreset::smooth, {}, 3.96);
    EXPECT_NEAR(held.range.end.seconds, 3.96, kEps);
    const double factor = (1.96 - 0.12) / (entry + exit);
    EXPECT_NEAR(held.entryDuration, entry * factor, 1e-9);
    EXPECT_NEAR(held.exitDuration, exit * factor, 1e-9);

    // With room the block grows to the transitions plus the style's hold.
    ZoomBlock free = zoomBlock(5, 2, 3);
    free.strength = 1;
    free.motionStyle = ZoomMotionStyle::smooth;
    free.applySpeedPreset(ZoomSpeedPreset::smooth, {}, std::nullopt);
    EXPECT_NEAR(free.range.end.seconds, 2 + entry + exit + 0.16, 1e-9);
    EXPECT_NEAR(free.entryDuration, entry, 1e-9);
}

TEST(ZoomLayoutRanges, growRangeLeavesABlockThatIsLongEnough)
{
    ZoomBlock zoom = zoomBlock(1, 1, 4);
    zoom.entryDuration = 1;
    zoom.exitDuration = 1;
    zoom.motionStyle = ZoomMotionStyle::cinematic; // needs 2.22 s
    zoom.growRangeToFitTransitions({}, 3.0);
    EXPECT_NEAR(zoom.range.end.seconds, 4, kEps);
    EXPECT_NEAR(zoom.entryDuration, 1, kEps);

    zoom.entryDuration = 2;
    zoom.exitDuration = 2; // needs 4.22 s, the timeline ends at 4.5
    zoom.growRangeToFitTransitions({}, 4.5);
    EXPECT_NEAR(zoom.range.end.seconds, 4.5, kEps);
    EXPECT_NEAR(zoom.entryDuration, (3.5 - 0.12) / 2, kEps);
}

} // namespace
} // namespace velotrine
