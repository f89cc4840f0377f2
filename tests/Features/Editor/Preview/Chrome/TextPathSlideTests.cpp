#include "Features/Editor/Preview/Chrome/TextPathSlide.h"

#include "Render/Frame/ExportTestClips.h"

#include <gtest/gtest.h>

namespace velotrine::test {
namespace {

TEST(TextPathSlide, theOffsetMovesByTheTravelOverTheCanvasWidthHeldToTheWholePath)
{
    struct Case {
        double baseline;
        double travel;
        double width;
        double offset;
    };
    const Case cases[] = {
        { 0.2, 20, 30, 0.7 }, // the width counts as at least 40
        { 0.9, 20, 30, 1.0 }, { 0.1, -100, 400, 0.0 }, { 0.5, 40, 400, 0.6 },
        { 0.5, 20, 0, 1.0 }, // an empty canvas still divides by 40
    };
    for (const Case& c : cases) {
        EXPECT_NEAR(TextPathSlide::slidOffset(c.baseline, c.travel, c.width), c.offset, 1e-12)
            << c.baseline << " + " << c.travel << " / " << c.width;
    }
}

TEST(TextPathSlide, onlyTheHorizontalTravelCountsAndEveryEndClearsTheGesture)
{
    TimelineClip clip = exportClip(ClipKind::title, TrackKind::overlays, 0, 10);
    clip.textStyle = TextClipStyle::titleDefault(QStringLiteral("along"));
    clip.textStyle->pathOffset = 0.25;
    QList<double> live;
    QList<std::pair<double, double>> commits;
    const auto callbacks = [&] {
        return TextPathSlide::Callbacks { [&](const TimelineClip& c) { live.append(c.textStyle->pathOffset); },
            [&](const TimelineClip& before, const TimelineClip& after) {
                commits.append({ before.textStyle->pathOffset, after.textStyle->pathOffset });
            } };
    };
    TextPathSlide slide;
    slide.begin(clip, QPointF(100, 100), 400, callbacks());
    slide.step(QPointF(100, 300));
    EXPECT_TRUE(live.isEmpty()) << "a vertical travel does not slide";
    slide.end();
    EXPECT_TRUE(commits.isEmpty());
    EXPECT_FALSE(slide.isRunning());

    slide.begin(clip, QPointF(100, 100), 400, callbacks());
    slide.step(QPointF(140, 90));
    slide.end();
    ASSERT_EQ(commits.size(), 1);
    EXPECT_DOUBLE_EQ(commits[0].first, 0.25);
    EXPECT_NEAR(commits[0].second, 0.35, 1e-12);
    EXPECT_FALSE(slide.isRunning());
}

} // namespace
} // namespace velotrine::test
