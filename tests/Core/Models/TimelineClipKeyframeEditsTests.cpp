#include "Core/Models/TimelineClip.h"

#include <gtest/gtest.h>

#include <initializer_list>

namespace velotrine {
namespace {

LayerTransform poseAt(double x)
{
    LayerTransform pose;
    pose.x = x;
    return pose;
}

LayerKeyframe keyframeAt(double time, double x = 0.5)
{
    LayerKeyframe keyframe;
    keyframe.id = QUuid::createUuid();
    keyframe.time = time;
    keyframe.transform = poseAt(x);
    return keyframe;
}

// A shape clip at 10 s, `duration` long, with keyframes at the given local times.
TimelineClip animatedClip(std::initializer_list<double> times, double duration = 4)
{
    TimelineClip clip;
    clip.id = QUuid::createUuid();
    clip.kind = ClipKind::shape;
    clip.track = TrackKind::overlays;
    clip.start = MediaTime(10);
    clip.duration = MediaTime(duration);
    clip.shapeStyle = ShapeClipStyle::solid(ShapeClipStyle::Kind::rectangle);
    for (double time : times)
        clip.keyframes.append(keyframeAt(time));
    return clip;
}

QList<double> timesOf(const TimelineClip& clip)
{
    QList<double> times;
    for (const LayerKeyframe& keyframe : clip.keyframes)
        times.append(keyframe.time);
    return times;
}

TEST(TimelineClipKeyframeEdits, transformEdit_replacesKeyframeWithinToleranceKeepingIdentityAndMotion)
{
    TimelineClip clip = animatedClip({ 0, 2 });
    LayerKeyframe& second = clip.keyframes[1];
    second.easing = ZoomEasing::linear;
    second.pace = 2;
    second.bezier = { 0.1, 0.2, 0.3, 0.4 };
    second.shapeStyle = ShapeClipStyle::solid(ShapeClipStyle::Kind::star);
    const LayerKeyframe before = second;

    clip.applyTransformEdit(poseAt(0.9), {}, 12.03);

    ASSERT_EQ(clip.keyframes.size(), 2);
    const LayerKeyframe& written = clip.keyframes[1];
    EXPECT_EQ(written.id, before.id);
    EXPECT_EQ(written.easing, ZoomEasing::linear);
    EXPECT_EQ(written.pace, 2);
    EXPECT_EQ(written.bezier, before.bezier);
    EXPECT_EQ(written.shapeStyle, before.shapeStyle);
    EXPECT_NEAR(written.time, 2.03, 1e-12);
    EXPECT_EQ(written.transform.x, 0.9);
    EXPECT_EQ(clip.transform.x, 0.9);
    EXPECT_EQ(clip.shapeStyle, before.shapeStyle) << "the base follows the written style";
}

TEST(TimelineClipKeyframeEdits, transformEdit_awayFromKeyframesAddsDefaultMotionAndBaseStyles)
{
    TimelineClip clip = animatedClip({ 0, 2 });
    clip.applyTransformEdit(poseAt(0.7), {}, 11.5);

    ASSERT_EQ(clip.keyframes.size(), 3);
    EXPECT_EQ(timesOf(clip), (QList<double> { 0, 1.5, 2 }));
    const LayerKeyframe& added = clip.keyframes[1];
    EXPECT_EQ(added.easing, ZoomEasing::easeInOut);
    EXPECT_EQ(added.bezier, (CubicBezierEasing { 0.42, 0, 0.58, 1 }));
    EXPECT_EQ(added.pace, 1.0);
    EXPECT_EQ(added.shapeStyle, clip.shapeStyle);
    EXPECT_FALSE(added.textStyle.has_value());
}

TEST(TimelineClipKeyframeEdits, upsert_mergesEveryKeyframeWithinToleranceIntoTheFirstOne)
{
    TimelineClip clip = animatedClip({ 1.0, 1.02 });
    const QUuid first = clip.keyframes[0].id;
    const QUuid written
        = clip.upsertKeyframe(1.01, poseAt(0.2), std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt);
    ASSERT_EQ(clip.keyframes.size(), 1);
    EXPECT_EQ(written, first);
    EXPECT_EQ(clip.keyframes[0].id, first);
}

TEST(TimelineClipKeyframeEdits, transformEdit_clampsPlayheadOutsideTheClipToItsEnds)
{
    struct Case {
        double playhead;
        double expected;
    };
    for (const Case& c : { Case { 8, 0 }, Case { 20, 4 } }) {
        SCOPED_TRACE(c.playhead);
        TimelineClip clip = animatedClip({ 2 });
        clip.applyTransformEdit(poseAt(0.1), {}, c.playhead);
        ASSERT_EQ(clip.keyframes.size(), 2);
        EXPECT_TRUE(timesOf(clip).contains(c.expected));
    }
}

TEST(TimelineClipKeyframeEdits, transformEdit_landsOnSelectionOnlyWhenItNamesThisClipsKeyframes)
{
    TimelineClip clip = animatedClip({ 0, 2, 4 });
    const QList<double> times = timesOf(clip);

    clip.applyTransformEdit(poseAt(0.3), { clip.keyframes[0].id, clip.keyframes[2].id }, 13);
    EXPECT_EQ(timesOf(clip), times) << "a selected-keyframe edit moves no time";
    EXPECT_EQ(clip.keyframes[0].transform.x, 0.3);
    EXPECT_EQ(clip.keyframes[1].transform.x, 0.5);
    EXPECT_EQ(clip.keyframes[2].transform.x, 0.3);
    EXPECT_EQ(clip.transform.x, 0.3);

    // Ids of another clip's keyframes: the playhead keyframe takes the edit.
    clip.applyTransformEdit(poseAt(0.8), { QUuid::createUuid() }, 13);
    EXPECT_EQ(clip.keyframes.size(), 4);
    EXPECT_EQ(clip.keyframes[2].time, 3);
    EXPECT_EQ(clip.keyframes[2].transform.x, 0.8);
}

TEST(TimelineClipKeyframeEdits, canvasTransform_withoutKeyframesWritesOnlyTheBase)
{
    TimelineClip clip = animatedClip({});
    TimelineClip expected = clip;
    expected.transform = poseAt(0.25);
    clip.applyCanvasTransform(poseAt(0.25), 11);
    EXPECT_EQ(clip, expected);
}

TEST(TimelineClipKeyframeEdits, motionEdit_firstKeyframeStandsForTheSecond)
{
    TimelineClip clip = animatedClip({ 2, 0, 3 }); // list order differs from time order
    clip.applyMotionEdit(ZoomEasing::linear, std::nullopt, std::nullopt, { clip.keyframes[1].id }, 0);
    EXPECT_EQ(clip.keyframes[0].easing, ZoomEasing::linear) << "the keyframe at 2 s is second in time";
    EXPECT_EQ(clip.keyframes[1].easing, ZoomEasing::easeInOut);
    EXPECT_EQ(clip.keyframes[2].easing, ZoomEasing::easeInOut);

    TimelineClip single = animatedClip({ 1 });
    single.applyMotionEdit(ZoomEasing::easeIn, std::nullopt, std::nullopt, { single.keyframes[0].id }, 0);
    EXPECT_EQ(single.keyframes[0].easing, ZoomEasing::easeIn);
}

TEST(TimelineClipKeyframeEdits, motionEdit_withoutSelectionTargetsTheSegmentAtThePlayhead)
{
    TimelineClip clip = animatedClip({ 0, 2, 4 });
    clip.applyMotionEdit(ZoomEasing::easeOut, std::nullopt, std::nullopt, {}, 12.5);
    EXPECT_EQ(clip.keyframes[2].easing, ZoomEasing::easeOut);
    EXPECT_EQ(clip.keyframes[1].easing, ZoomEasing::easeInOut);

    TimelineClip bare = animatedClip({});
    const TimelineClip untouched = bare;
    bare.applyMotionEdit(ZoomEasing::easeOut, 2.0, CubicBezierEasing {}, {}, 12);
    EXPECT_EQ(bare, untouched);
}

TEST(TimelineClipKeyframeEdits, motionEdit_clampsBezierWithoutChangingTheEasing)
{
    TimelineClip clip = animatedClip({ 0, 1 });
    clip.applyMotionEdit(
        std::nullopt, std::nullopt, CubicBezierEasing { -0.5, 3, 1.5, -2 }, { clip.keyframes[1].id }, 0);
    EXPECT_EQ(clip.keyframes[1].bezier, (CubicBezierEasing { 0, 2, 1, -1 }));
    EXPECT_EQ(clip.keyframes[1].easing, ZoomEasing::easeInOut);
}

TEST(TimelineClipKeyframeEdits, motionEdit_paceScalesTheArrivingSegmentWithinItsLimits)
{
    struct Case {
        const char* name;
        QList<double> times;
        int target;
        double pace;
        double expectedTime;
        double expectedPace;
    };
    const Case cases[] = {
        { "pace 2 halves the segment", { 1, 2, 3.5 }, 1, 2, 1.5, 2 },
        { "pace 0.5 doubles it, stopping 0.04 s before the successor", { 1, 2, 2.5 }, 1, 0.5, 2.46, 0.5 },
        { "pace below the range is stored as 0.2", { 0, 0.1 }, 1, 0.1, 0.5, 0.2 },
        { "pace above the range is stored as 5", { 0, 1 }, 1, 10, 0.2, 5 },
        { "the last keyframe stops at the duration", { 0, 3 }, 1, 0.5, 4, 0.5 },
        { "a tiny segment counts as 0.05 s", { 1, 1.01 }, 1, 1, 1.05, 1 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TimelineClip clip = animatedClip({});
        for (double time : c.times)
            clip.keyframes.append(keyframeAt(time));
        const QUuid target = clip.keyframes[c.target].id;
        const double firstTime = clip.keyframes[0].time;
        clip.applyMotionEdit(std::nullopt, c.pace, std::nullopt, { target }, 0);
        const auto written = std::find_if(
            clip.keyframes.cbegin(), clip.keyframes.cend(), [&](const LayerKeyframe& k) { return k.id == target; });
        ASSERT_NE(written, clip.keyframes.cend());
        EXPECT_NEAR(written->time, c.expectedTime, 1e-12);
        EXPECT_EQ(written->pace, c.expectedPace);
        EXPECT_EQ(clip.keyframes[0].time, firstTime) << "the first keyframe keeps its time";
    }
}

TEST(TimelineClipKeyframeEdits, motionEdit_paceOnFirstKeyframeOnlySetsItsPace)
{
    TimelineClip clip = animatedClip({ 0.5 });
    clip.applyMotionEdit(std::nullopt, 3.0, std::nullopt, { clip.keyframes[0].id }, 0);
    EXPECT_EQ(clip.keyframes[0].time, 0.5);
    EXPECT_EQ(clip.keyframes[0].pace, 3);
}

TEST(TimelineClipKeyframeEdits, retime_scalesTimesAndSeparatesCollisionsUpToTheDuration)
{
    TimelineClip clip = animatedClip({ 0, 4, 8, 10 }, 10);
    clip.retimeKeyframesForDurationChange(10, 5);
    EXPECT_EQ(timesOf(clip), (QList<double> { 0, 2, 4, 5 }));

    for (double oldDuration : { 0.0, 5.0 }) {
        TimelineClip unchanged = animatedClip({ 1, 2 }, 5);
        const TimelineClip before = unchanged;
        unchanged.retimeKeyframesForDurationChange(oldDuration, oldDuration == 0 ? 5 : 5.00005);
        EXPECT_EQ(unchanged, before);
    }

    TimelineClip equal = animatedClip({ 2, 2, 6 }, 10);
    equal.retimeKeyframesForDurationChange(10, 5);
    EXPECT_EQ(timesOf(equal), (QList<double> { 1, 1.04, 3 })) << "colliding keyframes end 0.04 s apart";

    TimelineClip colliding = animatedClip({ 9.99, 10, 10 }, 10);
    colliding.retimeKeyframesForDurationChange(10, 1);
    const QList<double> times = timesOf(colliding);
    EXPECT_NEAR(times[0], 0.999, 1e-12);
    EXPECT_EQ(times[1], 1);
    EXPECT_EQ(times[2], 1) << "the separation is capped at the new duration";
}

TEST(TimelineClipKeyframeEdits, setKeyframeTimes_clampsSortsAndSeparates)
{
    TimelineClip clip = animatedClip({ 0, 1, 2 });
    const QUuid a = clip.keyframes[0].id;
    const QUuid c = clip.keyframes[2].id;
    clip.setKeyframeTimes({ { a, 1.0 }, { c, 9.0 }, { QUuid::createUuid(), 0.5 } });
    EXPECT_EQ(timesOf(clip), (QList<double> { 1.0, 1.04, 4 }));
    EXPECT_EQ(clip.keyframes[0].id, a) << "equal times keep their list order";

    TimelineClip crowded = animatedClip({ 0, 1, 2 });
    QHash<QUuid, double> atEnd;
    for (const LayerKeyframe& keyframe : crowded.keyframes)
        atEnd.insert(keyframe.id, 4);
    crowded.setKeyframeTimes(atEnd);
    EXPECT_EQ(timesOf(crowded), (QList<double> { 4, 4, 4 }));
}

TEST(TimelineClipKeyframeEdits, stamping_fillsOnlyMissingStylesAndNeedsABase)
{
    TimelineClip clip = animatedClip({ 0, 1 });
    clip.keyframes[1].shapeStyle = ShapeClipStyle::solid(ShapeClipStyle::Kind::star);
    clip.stampMissingKeyframeStyles();
    EXPECT_EQ(clip.keyframes[0].shapeStyle, clip.shapeStyle);
    EXPECT_EQ(clip.keyframes[1].shapeStyle->kind, ShapeClipStyle::Kind::star);

    TimelineClip bare = animatedClip({ 0, 1 });
    bare.shapeStyle.reset();
    const TimelineClip before = bare;
    bare.stampMissingKeyframeStyles();
    bare.stampMissingKeyframeTextStyles();
    EXPECT_EQ(bare, before);

    bare.textStyle = TextClipStyle::titleDefault(QStringLiteral("Hi"));
    bare.stampMissingKeyframeTextStyles();
    EXPECT_EQ(bare.keyframes[1].textStyle, bare.textStyle);
}

TEST(TimelineClipKeyframeEdits, autoAnimatePair_addsEqualPosesAtBothEnds)
{
    TimelineClip clip = animatedClip({});
    clip.autoAnimate = false;
    clip.transform = poseAt(0.3);
    const auto result = clip.ensureAutoAnimatePair(11.0);
    EXPECT_TRUE(clip.autoAnimate);
    ASSERT_EQ(clip.keyframes.size(), 2);
    EXPECT_EQ(timesOf(clip), (QList<double> { 0, 4 }));
    EXPECT_EQ(result, clip.keyframes[1].id);
    for (const LayerKeyframe& keyframe : clip.keyframes) {
        EXPECT_EQ(keyframe.transform, clip.transform);
        EXPECT_EQ(keyframe.shapeStyle, clip.shapeStyle);
        EXPECT_EQ(keyframe.easing, ZoomEasing::easeInOut);
    }
}

TEST(TimelineClipKeyframeEdits, autoAnimatePair_oneKeyframeGetsAPartnerAtTheFartherEnd)
{
    struct Case {
        double existing;
        double expected;
    };
    for (const Case& c : { Case { 1, 4 }, Case { 3, 0 }, Case { 2, 0 } }) {
        SCOPED_TRACE(c.existing);
        TimelineClip clip = animatedClip({ c.existing });
        clip.keyframes[0].transform = poseAt(0.9);
        const auto result = clip.ensureAutoAnimatePair(10.5);
        ASSERT_EQ(clip.keyframes.size(), 2);
        const auto added = std::find_if(
            clip.keyframes.cbegin(), clip.keyframes.cend(), [&](const LayerKeyframe& k) { return k.id == result; });
        ASSERT_NE(added, clip.keyframes.cend());
        EXPECT_EQ(added->time, c.expected);
        EXPECT_EQ(added->transform.x, 0.9);
        EXPECT_EQ(added->shapeStyle, clip.keyframes[0].shapeStyle) << "stamped before the pair is made";
    }
}

TEST(TimelineClipKeyframeEdits, autoAnimatePair_keepsTwoKeyframesAndMergesOnTinyClips)
{
    TimelineClip pair = animatedClip({ 0, 1 });
    pair.keyframes[0].shapeStyle.reset();
    EXPECT_FALSE(pair.ensureAutoAnimatePair(10).has_value());
    EXPECT_EQ(pair.keyframes.size(), 2);
    EXPECT_TRUE(pair.keyframes[0].shapeStyle.has_value()) << "stamping still happens";

    TimelineClip tiny = animatedClip({}, 0.03);
    const auto result = tiny.ensureAutoAnimatePair(std::nullopt);
    ASSERT_EQ(tiny.keyframes.size(), 1);
    EXPECT_EQ(tiny.keyframes[0].time, 0.03);
    EXPECT_EQ(result, tiny.keyframes[0].id) << "the second upsert replaces the first and keeps its id";
}

TEST(TimelineClipKeyframeEdits, autoAnimatePair_textKeyframeWithoutStyleGetsTheBaseStyle)
{
    TimelineClip clip = animatedClip({ 1 });
    clip.shapeStyle.reset();
    clip.textStyle = TextClipStyle::titleDefault(QStringLiteral("Hello"));
    clip.ensureAutoAnimatePair(10);
    ASSERT_EQ(clip.keyframes.size(), 2);
    EXPECT_EQ(clip.keyframes[0].textStyle, clip.textStyle);
    EXPECT_EQ(clip.keyframes[1].textStyle, clip.textStyle);
}

} // namespace
} // namespace velotrine
