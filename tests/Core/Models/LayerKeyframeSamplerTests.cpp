#include "Core/Models/LayerKeyframeSampler.h"

#include "Core/Utilities/Uuid.h"
#include "ModelTestSupport.h"

#include <gtest/gtest.h>

namespace velotrine {
namespace {

namespace Sampler = LayerKeyframeSampler;

LayerKeyframe key(double time, double x, ZoomEasing easing = ZoomEasing::linear)
{
    LayerKeyframe keyframe;
    keyframe.id = makeUuid();
    keyframe.time = time;
    keyframe.transform.x = x;
    keyframe.easing = easing;
    return keyframe;
}

double xAt(double t, const QList<LayerKeyframe>& keys, bool autoAnimate = true)
{
    LayerTransform base;
    base.x = -100;
    return Sampler::transform(t, base, keys, autoAnimate).x;
}

TEST(LayerKeyframeSampler, transformUsesTheBaseOnlyWithoutKeyframes)
{
    LayerTransform base;
    base.x = 0.9;
    EXPECT_EQ(Sampler::transform(1, base, {}, true), base);
    const QList<LayerKeyframe> single { key(2, 0.3) };
    EXPECT_EQ(xAt(0, single), 0.3);
    EXPECT_EQ(xAt(5, single), 0.3);
}

TEST(LayerKeyframeSampler, glidesWithTheLaterKeyframesEasingOrHolds)
{
    const QList<LayerKeyframe> linear { key(0, 0), key(1, 10) };
    EXPECT_DOUBLE_EQ(xAt(0.25, linear), 2.5);
    EXPECT_DOUBLE_EQ(xAt(1, linear), 10);

    // Stored order does not matter; equal times keep their list order.
    const QList<LayerKeyframe> unordered { key(2, 20), key(0, 0), key(1, 10) };
    EXPECT_EQ(xAt(0.5, unordered, false), 0);
    EXPECT_EQ(xAt(1.0, unordered, false), 0);
    EXPECT_EQ(xAt(1.5, unordered, false), 10);
    EXPECT_EQ(xAt(2, unordered, false), 20);
    EXPECT_DOUBLE_EQ(xAt(1.5, unordered), 15);
    const QList<LayerKeyframe> tie { key(0, 0), key(1, 5), key(1, 7), key(2, 9) };
    EXPECT_DOUBLE_EQ(xAt(1, tie), 5);
    EXPECT_DOUBLE_EQ(xAt(1.5, tie), 8);

    // The first keyframe's easing shapes nothing; the later one's does.
    QList<LayerKeyframe> eased { key(0, 0, ZoomEasing::easeIn), key(1, 10, ZoomEasing::easeInOut) };
    EXPECT_NEAR(xAt(0.25, eased), 1.286853, 1e-5);
    eased[0].easing = ZoomEasing::bezier;
    eased[0].bezier = { 0.9, 2, 0.1, -1 };
    EXPECT_NEAR(xAt(0.25, eased), 1.286853, 1e-5);
}

TEST(LayerKeyframeSampler, overshootingCurvesStopAtTheKeyframeValues)
{
    QList<LayerKeyframe> keys { key(0, 0), key(1, 10, ZoomEasing::bezier) };
    keys[1].bezier = { 0.42, -0.8, 0.58, 1.8 };
    for (double t : { 0.05, 0.1, 0.2 })
        EXPECT_EQ(xAt(t, keys), 0) << t;
    for (double t : { 0.8, 0.9, 0.95 })
        EXPECT_EQ(xAt(t, keys), 10) << t;
}

TEST(LayerKeyframeSampler, transformBlendRules)
{
    LayerTransform a;
    LayerTransform b;
    a.rotation = 350;
    b.rotation = 10;
    a.maskShape = LayerTransform::MaskShape::circle;
    b.maskShape = LayerTransform::MaskShape::path;
    b.flipHorizontal = true;
    EXPECT_DOUBLE_EQ(Sampler::lerp(a, b, 0.5).rotation, 180);
    EXPECT_EQ(Sampler::lerp(a, b, 0.49).maskShape, LayerTransform::MaskShape::circle);
    EXPECT_EQ(Sampler::lerp(a, b, 0.5).maskShape, LayerTransform::MaskShape::path);
    EXPECT_TRUE(Sampler::lerp(a, b, 0.5).flipHorizontal);
    EXPECT_DOUBLE_EQ(Sampler::lerp(a, b, 2).rotation, 10); // blends clamp e

    a.width = 0.4;
    a.height = 0.2;
    b.width = 0.2;
    b.height = 0.4;
    EXPECT_DOUBLE_EQ(Sampler::lerp(a, b, 0.5).width, 0.3);
    EXPECT_DOUBLE_EQ(Sampler::lerp(a, b, 0.5).height, 0.3);
    a.aspectLocked = b.aspectLocked = true;
    const LayerTransform locked = Sampler::lerp(a, b, 0.5);
    EXPECT_NEAR(locked.width, 0.3354102, 1e-7);
    EXPECT_NEAR(locked.height, 0.2683282, 1e-7);
}

TEST(LayerKeyframeSampler, cropIsTakenWholeFromTheCroppedSide)
{
    QList<LayerKeyframe> keys { key(0, 0), key(1, 0) };
    keys[0].transform.cropLeft = 0.2;
    auto cropAt = [&](double t) { return Sampler::transform(t, {}, keys, true).cropLeft; };
    EXPECT_EQ(cropAt(0.1), 0.2);
    EXPECT_EQ(cropAt(0.9), 0.2);
    EXPECT_EQ(cropAt(1), 0.0);
    std::swap(keys[0].transform, keys[1].transform);
    EXPECT_EQ(cropAt(0.01), 0.2);

    LayerTransform a;
    LayerTransform b;
    a.cropTop = 0.1;
    b.cropTop = 0.1015;
    EXPECT_EQ(Sampler::lerp(a, b, 0.9).cropTop, 0.1);
    b.cropTop = 0.3;
    EXPECT_EQ(Sampler::lerp(a, b, 0.4).cropTop, 0.1);
    EXPECT_EQ(Sampler::lerp(a, b, 0.5).cropTop, 0.3);
}

ShapeClipStyle shape(ShapeClipStyle::Kind kind)
{
    ShapeClipStyle style;
    style.kind = kind;
    return style;
}

TEST(LayerKeyframeSampler, shapeBlendRoundsBoxesIntoEllipsesAndClampsCounts)
{
    using Kind = ShapeClipStyle::Kind;
    ShapeClipStyle rectangle = shape(Kind::rectangle);
    rectangle.cornerRadius = 0.1;
    rectangle.cornerRadiusTL = 0.3;
    const ShapeClipStyle ellipse = shape(Kind::ellipse);
    const ShapeClipStyle mixed = Sampler::lerpStyle(rectangle, ellipse, 0.5);
    EXPECT_EQ(mixed.kind, Kind::rectangle);
    EXPECT_DOUBLE_EQ(mixed.cornerRadius, 0.3);
    EXPECT_FALSE(mixed.cornerRadiusTL.has_value());

    ShapeClipStyle few = shape(Kind::polygon);
    ShapeClipStyle many = shape(Kind::polygon);
    few.polygonSides = 3;
    many.polygonSides = 12;
    EXPECT_EQ(Sampler::lerpStyle(few, many, 0.5).polygonSides, 8);
    few.polygonSides = many.polygonSides = 20;
    EXPECT_EQ(Sampler::lerpStyle(few, many, 0.5).polygonSides, 12);

    ShapeClipStyle red = shape(Kind::star);
    ShapeClipStyle green = shape(Kind::star);
    red.fillHex = QStringLiteral("ff0000");
    green.fillHex = QStringLiteral("#00ff00");
    EXPECT_EQ(Sampler::lerpStyle(red, green, 0.25).fillHex, QStringLiteral("#BF4000"));
    red.fillHex = QStringLiteral("#FF000080");
    green.fillHex = QStringLiteral("#00FF0080");
    EXPECT_EQ(Sampler::lerpStyle(red, green, 0.5).fillHex, QStringLiteral("#80800080"));
}

TEST(LayerKeyframeSampler, pathPointsBlendPairwiseOnlyWhenCountsMatch)
{
    using Kind = ShapeClipStyle::Kind;
    ShapeClipStyle four = shape(Kind::path);
    ShapeClipStyle five = shape(Kind::path);
    for (int i = 0; i < 4; ++i)
        four.pathPoints.append(PathPoint { 0, double(i), PathTangent { 0, 0 }, std::nullopt });
    for (int i = 0; i < 5; ++i)
        five.pathPoints.append(PathPoint { 1, double(i), std::nullopt, PathTangent { 1, 1 } });
    EXPECT_EQ(Sampler::lerpStyle(four, five, 0.49).pathPoints.size(), 4);
    EXPECT_EQ(Sampler::lerpStyle(four, five, 0.5).pathPoints.size(), 5);

    five.pathPoints.removeLast();
    const ShapeClipStyle early = Sampler::lerpStyle(four, five, 0.25);
    ASSERT_EQ(early.pathPoints.size(), 4);
    EXPECT_DOUBLE_EQ(early.pathPoints[1].x, 0.25);
    EXPECT_TRUE(early.pathPoints[1].handleIn.has_value());
    EXPECT_FALSE(early.pathPoints[1].handleOut.has_value());
    const ShapeClipStyle late = Sampler::lerpStyle(four, five, 0.75);
    EXPECT_FALSE(late.pathPoints[1].handleIn.has_value());
    EXPECT_EQ(late.pathPoints[1].handleOut, (PathTangent { 1, 1 }));

    const ShapeClipStyle star = shape(Kind::star);
    EXPECT_TRUE(Sampler::lerpStyle(star, four, 0.4).pathPoints.isEmpty());
    EXPECT_EQ(Sampler::lerpStyle(star, four, 0.6).pathPoints.size(), 4);
    EXPECT_EQ(Sampler::lerpStyle(star, four, 0.6).kind, Kind::path);
}

TEST(LayerKeyframeSampler, stylesFallBackToTheBaseAndTextContentAlwaysComesFromIt)
{
    EXPECT_FALSE(Sampler::shapeStyle(1, std::nullopt, {}, true).has_value());
    ShapeClipStyle base = shape(ShapeClipStyle::Kind::star);
    base.fillOpacity = 0.2;
    QList<LayerKeyframe> keys { key(0, 0), key(1, 0) };
    keys[1].shapeStyle = base;
    keys[1].shapeStyle->fillOpacity = 1.0;
    EXPECT_DOUBLE_EQ(Sampler::shapeStyle(0.5, base, keys, true)->fillOpacity, 0.6);
    EXPECT_DOUBLE_EQ(Sampler::shapeStyle(0.5, std::nullopt, keys, true)->fillOpacity, 1.0);
    EXPECT_DOUBLE_EQ(Sampler::shapeStyle(0.5, base, keys, false)->fillOpacity, 0.2);

    TextClipStyle textBase = TextClipStyle::titleDefault(QStringLiteral("Base words"));
    textBase.fontSize = 40;
    QList<LayerKeyframe> textKeys { key(0, 0), key(2, 0) };
    textKeys[0].textStyle = TextClipStyle::titleDefault(QStringLiteral("First"));
    textKeys[0].textStyle->fontSize = 20;
    textKeys[0].textStyle->weight = TextClipStyle::Weight::regular;
    textKeys[1].textStyle = TextClipStyle::titleDefault(QStringLiteral("Second"));
    textKeys[1].textStyle->fontSize = 60;
    textKeys[1].textStyle->colorHex = QStringLiteral("#000000");
    textKeys[1].textStyle->weight = TextClipStyle::Weight::heavy;
    textKeys[0].textStyle->colorHex = QStringLiteral("#FFFFFF");
    const auto early = Sampler::textStyle(0.5, textBase, textKeys, true);
    ASSERT_TRUE(early);
    EXPECT_EQ(early->text, QStringLiteral("Base words"));
    EXPECT_DOUBLE_EQ(early->fontSize, 30);
    EXPECT_FALSE(early->bold);
    const auto late = Sampler::textStyle(1.5, textBase, textKeys, true);
    EXPECT_EQ(late->text, QStringLiteral("Base words"));
    EXPECT_DOUBLE_EQ(late->fontSize, 50);
    EXPECT_EQ(late->colorHex, QStringLiteral("#404040"));
    EXPECT_TRUE(late->bold);
    EXPECT_EQ(Sampler::textStyle(5, textBase, textKeys, true)->text, QStringLiteral("Base words"));
}

TEST(LayerKeyframeSampler, motionDestinationIsNeverTheFirstKeyframe)
{
    const QList<LayerKeyframe> keys { key(2, 20), key(0, 0), key(1, 10) };
    const std::pair<double, double> cases[] = { { 0.5, 1 }, { 1.03, 1 }, { 1.5, 2 }, { 3, 2 }, { -1, 1 }, { 0.02, 1 } };
    for (const auto& [t, expected] : cases)
        EXPECT_EQ(Sampler::motionDestinationKeyframe(t, keys, {})->time, expected) << t;
    EXPECT_EQ(Sampler::motionDestinationKeyframe(1.5, keys, { keys[1].id })->time, 1);
    EXPECT_EQ(Sampler::motionDestinationKeyframe(0.5, keys, { keys[0].id, keys[2].id })->time, 1);
    EXPECT_FALSE(Sampler::motionDestinationKeyframe(0, {}, {}).has_value());
    EXPECT_EQ(Sampler::motionDestinationKeyframe(9, { keys[1] }, {})->id, keys[1].id);
}

QList<double> times(const QList<LayerKeyframe>& keys)
{
    QList<double> result;
    for (const LayerKeyframe& k : keys)
        result.append(k.time);
    return result;
}

TEST(LayerKeyframeSampler, neighbourQueriesGoNearestFirstAndAreLimited)
{
    QList<LayerKeyframe> keys;
    for (int i = 24; i >= 0; --i)
        keys.append(key(i, 0));
    EXPECT_EQ(times(Sampler::previousKeyframes(5.5, keys, 3, 0.01)), (QList<double> { 5, 4, 3 }));
    EXPECT_EQ(times(Sampler::nextKeyframes(5.5, keys, 2, 0.01)), (QList<double> { 6, 7 }));
    EXPECT_EQ(times(Sampler::previousKeyframes(5.005, keys, 2, 0.01)), (QList<double> { 4, 3 }));
    EXPECT_EQ(times(Sampler::nextKeyframes(5.005, keys, 2, 0.01)), (QList<double> { 6, 7 }));
    EXPECT_EQ(Sampler::previousKeyframes(20, keys, 20, 0.01).size(), 10);
    EXPECT_TRUE(Sampler::nextKeyframes(3, keys, 0, 0.01).isEmpty());
    EXPECT_TRUE(Sampler::previousKeyframes(3, { keys[0] }, 3, 0.01).isEmpty());

    const QUuid first = keys.last().id; // time 0
    const QUuid last = keys.first().id; // time 24
    EXPECT_TRUE(Sampler::previousKeyframes(first, keys, 3).isEmpty());
    EXPECT_TRUE(Sampler::nextKeyframes(last, keys, 3).isEmpty());
    EXPECT_EQ(times(Sampler::nextKeyframes(first, keys, 2)), (QList<double> { 1, 2 }));
    EXPECT_TRUE(Sampler::nextKeyframes(makeUuid(), keys, 2).isEmpty());
}

} // namespace
} // namespace velotrine
