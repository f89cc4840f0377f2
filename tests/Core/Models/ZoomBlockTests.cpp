#include "Core/Models/ZoomBlock.h"

#include "ModelTestSupport.h"

#include <gtest/gtest.h>

namespace velotrine {
namespace {

using test::corrupted;
using test::missing;
using test::wrongType;
constexpr auto null = JsonError::Kind::valueNotFound;

#define ZOOM_ID R"("id":"6F9619FF-8B86-D011-B42D-00C04FC964FF")"
#define ZOOM_RANGE R"("range":{"start":{"seconds":1},"end":{"seconds":3}})"
#define ZOOM_REQUIRED ZOOM_ID "," ZOOM_RANGE R"(,"targetX":0.3,"targetY":0.6,"strength":0.5)"
#define DEFAULT_CURVE R"({"x1":0.42,"y1":0,"x2":0.58,"y2":1})"

constexpr const char* kSmallestWritten = "{" ZOOM_REQUIRED R"(,"easing":"easeInOut","bezier":)" DEFAULT_CURVE
                                         R"(,"easingLinked":true,"followCursor":false,"entryDuration":0.65,)"
                                         R"("exitDuration":0.7,"isManual":false})";

TEST(ZoomBlock, roundTrip_restoresFallbacksAndWritesExitCurveOnlyWhenUnlinked)
{
    test::expectRoundTripsOver<ZoomBlock>(kSmallestWritten,
        {
            { "{" ZOOM_REQUIRED "}", "{}" },
            { "{" ZOOM_REQUIRED R"(,"easing":null,"bezier":null,"motionStyle":null,"scale":null,"other":true})", "{}" },
            { "{" ZOOM_REQUIRED R"(,"easing":"linear"})", R"({"easing":"linear"})" },
            // Unlinked without exit keys: the exit curve copies the entry curve as read.
            { "{" ZOOM_REQUIRED R"(,"easingLinked":false})",
                R"({"easingLinked":false,"exitEasing":"easeInOut","exitBezier":)" DEFAULT_CURVE "}" },
            { "{" ZOOM_REQUIRED
              R"(,"easingLinked":false,"easing":"bezier","bezier":{"x1":0.1,"y1":-0.5,"x2":0.9,"y2":1.5}})",
                R"({"easingLinked":false,"easing":"bezier","bezier":{"x1":0.1,"y1":-0.5,"x2":0.9,"y2":1.5},)"
                R"("exitEasing":"bezier","exitBezier":{"x1":0.1,"y1":-0.5,"x2":0.9,"y2":1.5}})" },
            { "{" ZOOM_REQUIRED
              R"(,"easingLinked":false,"exitEasing":"easeOut","exitBezier":{"x1":0,"y1":0,"x2":1,"y2":1}})",
                R"({"easingLinked":false,"exitEasing":"easeOut","exitBezier":{"x1":0,"y1":0,"x2":1,"y2":1}})" },
            // Linked: a stored exit curve is read, never written, and so lost on the next read.
            { "{" ZOOM_REQUIRED R"(,"exitEasing":"easeOut"})", "{}", {}, false },
            { "{" ZOOM_REQUIRED R"(,"motionStyle":"smooth"})", "{}" },
            { "{" ZOOM_REQUIRED R"(,"motionStyle":"slide"})", R"({"motionStyle":"slide"})" },
            { "{" ZOOM_REQUIRED R"(,"scale":1.8})", R"({"scale":1.8})" },
            { "{" ZOOM_REQUIRED R"(,"anchorX":0.25,"anchorY":0.75,"isManual":true,"followCursor":true})",
                R"({"anchorX":0.25,"anchorY":0.75,"isManual":true,"followCursor":true})" },
            // Nothing is clamped or checked.
            { "{" ZOOM_ID
              R"(,"range":{"start":{"seconds":5},"end":{"seconds":2}},"targetX":-1,"targetY":4,"strength":-0.5,)"
              R"("entryDuration":9,"exitDuration":-1})",
                R"({"range":{"start":{"seconds":5},"end":{"seconds":2}},"targetX":-1,"targetY":4,"strength":-0.5,)"
                R"("entryDuration":9,"exitDuration":-1})" },
            // Older times in the range are written back as seconds.
            { "{" ZOOM_ID R"(,"range":{"start":{"value":600,"timescale":600},"end":{"seconds":3}},)"
              R"("targetX":0.3,"targetY":0.6,"strength":0.5})",
                "{}" },
            { "{" ZOOM_ID R"(,"targetX":0.3,"targetY":0.6,"strength":0.5})", nullptr, missing },
            { "{" ZOOM_ID R"(,"range":null,"targetX":0.3,"targetY":0.6,"strength":0.5})", nullptr, null },
            { "{" ZOOM_ID "," ZOOM_RANGE R"(,"targetY":0.6,"strength":0.5})", nullptr, missing },
            { "{" ZOOM_ID "," ZOOM_RANGE R"(,"targetX":0.3,"targetY":0.6,"strength":null})", nullptr, null },
            { "{" ZOOM_ID "," ZOOM_RANGE R"(,"targetX":"0.3","targetY":0.6,"strength":0.5})", nullptr, wrongType },
            { "{" ZOOM_REQUIRED R"(,"motionStyle":"Slide"})", nullptr, corrupted },
            { "{" ZOOM_REQUIRED R"(,"easing":"EaseInOut"})", nullptr, corrupted },
            { "{" ZOOM_REQUIRED R"(,"easingLinked":false,"exitEasing":"spring"})", nullptr, corrupted },
            { "{" ZOOM_REQUIRED R"(,"bezier":{"x1":0.42,"y1":0,"x2":0.58}})", nullptr, missing },
            { "{" ZOOM_REQUIRED R"(,"followCursor":0})", nullptr, wrongType },
            { "{" ZOOM_REQUIRED R"(,"scale":"2"})", nullptr, wrongType },
            { R"({"id":"not-an-id",)" ZOOM_RANGE R"(,"targetX":0.3,"targetY":0.6,"strength":0.5})", nullptr,
                corrupted },
        });
}

TEST(ZoomBlock, smallestObjectDecodesToEveryFallback)
{
    const auto block = test::readRecord<ZoomBlock>(
        R"({"range":{"start":{"seconds":1},"end":{"seconds":3}},"targetX":0.3,"targetY":0.6,"strength":0.5})");
    EXPECT_FALSE(block.id.isNull());
    EXPECT_EQ(block.easing, ZoomEasing::easeInOut);
    EXPECT_EQ(block.exitEasing, ZoomEasing::easeInOut);
    EXPECT_EQ(block.bezier, (CubicBezierEasing { 0.42, 0, 0.58, 1 }));
    EXPECT_EQ(block.exitBezier, block.bezier);
    EXPECT_TRUE(block.easingLinked);
    EXPECT_FALSE(block.followCursor);
    EXPECT_EQ(block.entryDuration, 0.65);
    EXPECT_EQ(block.exitDuration, 0.7);
    EXPECT_EQ(block.motionStyle, ZoomMotionStyle::smooth);
    EXPECT_FALSE(block.isManual);
    EXPECT_FALSE(block.scale || block.anchorX || block.anchorY);
}

TEST(ZoomBlock, missingIdIsNewOnEveryReadAndKeptOnceWritten)
{
    const char* stored
        = R"({"range":{"start":{"seconds":0},"end":{"seconds":1}},"targetX":0,"targetY":0,"strength":1})";
    const auto first = test::readRecord<ZoomBlock>(stored);
    const auto second = test::readRecord<ZoomBlock>(stored);
    EXPECT_NE(first.id, second.id);
    const auto reread = ZoomBlock::fromJson(JsonReader(first.toJson()));
    EXPECT_EQ(reread, first);
    EXPECT_EQ(qHash(reread), qHash(first));
}

TEST(ZoomBlock, linkedBlockComesBackWithTheEntryCurveAsExit)
{
    auto block = test::readRecord<ZoomBlock>("{" ZOOM_REQUIRED R"(,"easing":"linear"})");
    EXPECT_EQ(block.exitEasing, ZoomEasing::linear);
    block.exitEasing = ZoomEasing::easeOut;
    block.exitBezier = { 0, 0, 1, 1 };
    const auto reread = ZoomBlock::fromJson(JsonReader(block.toJson()));
    EXPECT_EQ(reread.exitEasing, ZoomEasing::linear);
    EXPECT_EQ(reread.exitBezier, block.bezier);
}

TEST(ZoomMotionStyle, casesAndRawValuesInOrder)
{
    const auto styles = enumCases<ZoomMotionStyle>();
    ASSERT_EQ(styles.size(), 4u);
    EXPECT_EQ(styles[0].name, "cinematic");
    EXPECT_EQ(styles[3].name, "basic");
    EXPECT_EQ(enumFromName<ZoomSpeedPreset>(u"snappy"), ZoomSpeedPreset::snappy);
    EXPECT_FALSE(enumFromName<ZoomSpeedPreset>(u"Snappy").has_value());
}

} // namespace
} // namespace velotrine
