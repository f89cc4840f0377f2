#include "Core/Export/ExportMotionSampling.h"

#include "../Timeline/TimelineTestClips.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace velotrine {
namespace {

using ExportMotionSampling::PoseSample;

TimelineClip plainClip(double start, double duration)
{
    TimelineClip clip = test::timelineClip(1, TrackKind::overlays, start, duration, 0, ClipKind::shape);
    clip.transform = test::layerBox(0.4, 0.5, 0.2, 0.2);
    return clip;
}

TimelineClip keyframedClip(double start, double duration, const QList<double>& keyTimes)
{
    TimelineClip clip = plainClip(start, duration);
    for (qsizetype i = 0; i < keyTimes.size(); ++i) {
        LayerKeyframe key;
        key.id = test::clipId(100 + int(i));
        key.time = keyTimes[i];
        key.transform = clip.transform;
        key.transform.x = 0.1 * double(i + 1);
        key.easing = ZoomEasing::linear;
        clip.keyframes.append(key);
    }
    return clip;
}

struct Expected {
    double fraction;
    double opacity;
    double time;
};

TEST(ExportMotionSampling, samplesOfClipsWithoutKeyframesPopInAndOut)
{
    const struct {
        const char* name;
        TimelineClip clip;
        double duration;
        double start;
        QList<Expected> expected;
    } cases[] = {
        { "covers the range", plainClip(0, 4), 4, 0, {} },
        { "starts 10 ms in", plainClip(0.01, 3.99), 4, 0, {} },
        { "over 1-4 s of 0-4 s", plainClip(1, 3), 4, 0,
            { { 0, 0, 0 }, { 0.2498, 0, 0.9992 }, { 0.25, 1, 1 }, { 1, 1, 4 } } },
        { "a negative start counts as 0", plainClip(0, 1), 1, -5, {} },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QList<PoseSample> samples = ExportMotionSampling::samples(c.clip, c.duration, c.start, 30);
        ASSERT_EQ(samples.size(), c.expected.size());
        for (qsizetype i = 0; i < samples.size(); ++i) {
            EXPECT_NEAR(samples[i].fraction, c.expected[i].fraction, 1e-9) << i;
            EXPECT_NEAR(samples[i].transform.opacity, c.expected[i].opacity, 1e-9) << i;
            EXPECT_NEAR(samples[i].timelineTime, c.expected[i].time, 1e-9) << i;
        }
    }
    // D 0 counts as 0.001 s: a clip from 0.5 s lies after the range and stays hidden.
    const QList<PoseSample> late = ExportMotionSampling::samples(plainClip(0.5, 1), 0, 0, 30);
    ASSERT_FALSE(late.isEmpty());
    EXPECT_NEAR(late.last().timelineTime, 0.001, 1e-12);
    EXPECT_EQ(late.first().transform.opacity, 0);
}

TEST(ExportMotionSampling, keyframedClipsAreSampledAtTheirRate)
{
    const struct {
        const char* name;
        double rate;
        qsizetype expectedCount;
    } rates[] = { { "5 counts as 12", 5, 13 }, { "120 counts as 60", 120, 61 }, { "NaN counts as 60", NAN, 61 },
        { "30", 30, 31 } };
    for (const auto& r : rates) {
        SCOPED_TRACE(r.name);
        EXPECT_EQ(ExportMotionSampling::samples(keyframedClip(0, 1, { 0, 1 }), 1, 0, r.rate).size(), r.expectedCount);
    }
    EXPECT_EQ(ExportMotionSampling::samplingRate(std::numeric_limits<double>::quiet_NaN()), 60);

    // 0.01 s at 30 a second: N = 2, so the times 0, 0.005 and 0.01 within a range of 1 s.
    const QList<PoseSample> tiny = ExportMotionSampling::samples(keyframedClip(0, 0.01, { 0, 0.01 }), 1, 0, 30);
    ASSERT_GE(tiny.size(), 3);
    EXPECT_NEAR(tiny[1].timelineTime, 0.005, 1e-9);

    // Outside the clip but inside the range: opacity 0.
    const QList<PoseSample> inner = ExportMotionSampling::samples(keyframedClip(1, 1, { 0, 1 }), 3, 0, 12);
    EXPECT_EQ(inner.first().transform.opacity, 0);
    EXPECT_EQ(inner.last().transform.opacity, 0);
    EXPECT_EQ(inner.last().fraction, 1);
    const auto shownAt = [&](double t) {
        for (const PoseSample& s : inner)
            if (std::abs(s.timelineTime - t) < 1e-9)
                return s.transform.opacity;
        return -1.0;
    };
    EXPECT_EQ(shownAt(1.5), 1);
}

TEST(ExportMotionSampling, closeKeyframesCollapseByTheRangesShare)
{
    const auto hasSampleAt = [](const QList<PoseSample>& samples, double t) {
        return std::any_of(
            samples.begin(), samples.end(), [&](const PoseSample& s) { return std::abs(s.timelineTime - t) < 1e-9; });
    };
    // Rate 12 over 10 s of clip gives steps of 1/12 s; the keyframes add 2.040 and 2.005.
    const TimelineClip wide = keyframedClip(0, 10, { 0, 2, 2.04, 10 });
    EXPECT_FALSE(hasSampleAt(ExportMotionSampling::samples(wide, 100, 0, 12), 2.04));
    const TimelineClip narrow = keyframedClip(0, 10, { 0, 2, 2.005, 10 });
    EXPECT_TRUE(hasSampleAt(ExportMotionSampling::samples(narrow, 10, 0, 12), 2.005));
}

TEST(ExportMotionSampling, textRasterTimes)
{
    // Spanning the range to within 20 ms: no pose samples, so only S, E, cs and ce.
    TimelineClip plain = test::timelineClip(2, TrackKind::overlays, 0.01, 3.98, 0, ClipKind::title);
    plain.textStyle = TextClipStyle::titleDefault(QStringLiteral("Hi"));
    plain.textStyle->entrance = TextClipStyle::Motion::none;
    plain.textStyle->exit = TextClipStyle::Motion::none;
    const auto timesOf = [](const TimelineClip& clip) {
        QList<double> times;
        for (const PoseSample& s : ExportMotionSampling::textRasterSamples(clip, 4, 0, 30))
            times.append(s.timelineTime);
        return times;
    };
    EXPECT_EQ(timesOf(plain), (QList<double> { 0, 0.01, 3.99, 4 }));

    TimelineClip words = plain;
    words.textStyle->text = QStringLiteral("one two");
    words.textStyle->wordEmphasis = TextClipStyle::WordEmphasis::karaoke;
    words.textStyle->wordTimings = { CaptionWordTiming { 0, 0.5 }, CaptionWordTiming { 0.5, 1 } };
    // The first word adds cs, never cs - 0.001; the second adds 0.509, 0.51 and 1.01.
    EXPECT_EQ(timesOf(words), (QList<double> { 0, 0.01, 0.509, 0.51, 1.01, 3.99, 4 }));

    // The entrance adds its steps from the clip's start: 0.4 s at 30 a second, 13 times.
    TimelineClip fading = plain;
    fading.textStyle->entrance = TextClipStyle::Motion::fade;
    EXPECT_EQ(timesOf(fading).size(), 4 + 12);

    // Outside the clip the pose is hidden.
    TimelineClip inner = plain;
    inner.start = MediaTime(1);
    inner.duration = MediaTime(2);
    const QList<PoseSample> samples = ExportMotionSampling::textRasterSamples(inner, 4, 0, 30);
    EXPECT_EQ(samples.first().transform.opacity, 0);
    EXPECT_EQ(samples.last().transform.opacity, 0);
    for (const PoseSample& s : samples) {
        EXPECT_FALSE(s.shapeStyle.has_value());
        if (s.timelineTime > 1.01 && s.timelineTime < 2.99) {
            EXPECT_EQ(s.transform.opacity, 1) << s.timelineTime;
        }
    }
}

TEST(ExportMotionSampling, pathMorphNeedsAnOutlineThatChanges)
{
    const ShapeClipStyle base = ShapeClipStyle::solid(ShapeClipStyle::Kind::polygon);
    const auto withStyles = [&](const QList<std::function<void(ShapeClipStyle&)>>& edits) {
        QList<PoseSample> samples;
        for (const auto& edit : edits) {
            ShapeClipStyle style = base;
            edit(style);
            samples.append(PoseSample { 0, 0, LayerTransform::identity, style });
        }
        return ExportMotionSampling::needsShapePathMorph(samples, base);
    };
    const auto same = [](ShapeClipStyle&) {};
    const struct {
        const char* name;
        QList<std::function<void(ShapeClipStyle&)>> edits;
        bool morph;
    } cases[] = {
        { "one sample", { [](ShapeClipStyle& s) { s.kind = ShapeClipStyle::Kind::star; } }, false },
        { "radii to the hundredth",
            { [](ShapeClipStyle& s) { s.cornerRadius = 10.004; }, [](ShapeClipStyle& s) { s.cornerRadius = 10.001; } },
            false },
        { "radii apart",
            { [](ShapeClipStyle& s) { s.cornerRadius = 0.1; }, [](ShapeClipStyle& s) { s.cornerRadius = 0.2; } },
            true },
        { "sides 2 and 3",
            { [](ShapeClipStyle& s) { s.polygonSides = 2; }, [](ShapeClipStyle& s) { s.polygonSides = 3; } }, false },
        { "sides 12 and 20",
            { [](ShapeClipStyle& s) { s.polygonSides = 12; }, [](ShapeClipStyle& s) { s.polygonSides = 20; } }, false },
        { "sides 4 and 5",
            { [](ShapeClipStyle& s) { s.polygonSides = 4; }, [](ShapeClipStyle& s) { s.polygonSides = 5; } }, true },
        { "kinds", { same, [](ShapeClipStyle& s) { s.kind = ShapeClipStyle::Kind::ellipse; } }, true },
        { "fill only", { same, [](ShapeClipStyle& s) { s.fillHex = QStringLiteral("#000000"); } }, false },
        { "path points",
            { same,
                [](ShapeClipStyle& s) {
                    s.pathPoints = { PathPoint { 0.5, 0.5 } };
                } },
            true },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(withStyles(c.edits), c.morph);
    }
}

} // namespace
} // namespace velotrine
