#include "Core/Models/LayerKeyframe.h"

#include "ModelTestSupport.h"

#include <gtest/gtest.h>

namespace velotrine {
namespace {

#define IDENTITY_POSE                                                                                                  \
    R"({"x":0.5,"y":0.5,"width":1,"height":1,"rotation":0,"opacity":1,"cornerRadius":0,"maskShape":"rounded",)"        \
    R"("cropLeft":0,"cropRight":0,"cropTop":0,"cropBottom":0})"
#define KEY_ID R"("id":"5E3C2F4A-1B2C-4D5E-8F90-A1B2C3D4E5F6")"
#define DEFAULT_MOTION R"("easing":"easeInOut","bezier":{"x1":0.42,"y1":0,"x2":0.58,"y2":1},"pace":1)"

TEST(LayerKeyframe, roundTripsWithMotionDefaultsAndRequiredTimeAndPose)
{
    test::expectRoundTrips<LayerKeyframe>({
        { R"({"id":"5e3c2f4a-1b2c-4d5e-8f90-a1b2c3d4e5f6","time":1.5,"transform":{}})",
            "{" KEY_ID R"(,"time":1.5,"transform":)" IDENTITY_POSE "," DEFAULT_MOTION "}" },
        { "{" KEY_ID
          R"(,"time":-2,"transform":{"x":0.25},"easing":"bezier","pace":0.5,"shapeStyle":null,"textStyle":null,"other":1})",
            "{" KEY_ID R"(,"time":-2,"transform":{"x":0.25,"y":0.5,"width":1,"height":1,"rotation":0,"opacity":1,)"
            R"("cornerRadius":0,"maskShape":"rounded","cropLeft":0,"cropRight":0,"cropTop":0,"cropBottom":0},)"
            R"("easing":"bezier","bezier":{"x1":0.42,"y1":0,"x2":0.58,"y2":1},"pace":0.5})" },
        { "{" KEY_ID
          R"(,"time":0,"transform":{},"easing":"linear","bezier":{"x1":0.1,"y1":-0.5,"x2":0.9,"y2":1.5},"pace":3})",
            "{" KEY_ID R"(,"time":0,"transform":)" IDENTITY_POSE
            R"(,"easing":"linear","bezier":{"x1":0.1,"y1":-0.5,"x2":0.9,"y2":1.5},"pace":3})" },
        { R"({"transform":{}})", nullptr },
        { R"({"time":1})", nullptr },
        { R"({"time":1,"transform":{},"easing":"EaseInOut"})", nullptr },
        { R"({"time":1,"transform":{},"bezier":{"x1":0.42}})", nullptr },
        { R"({"time":"1","transform":{}})", nullptr },
        { R"({"time":1,"transform":{},"shapeStyle":"rectangle"})", nullptr },
    });
}

TEST(LayerKeyframe, freshIdsAndStylesSurviveARoundTrip)
{
    const LayerKeyframe first = test::readRecord<LayerKeyframe>(R"({"time":1.5,"transform":{}})");
    const LayerKeyframe second = test::readRecord<LayerKeyframe>(R"({"time":1.5,"transform":{}})");
    EXPECT_FALSE(first.id.isNull());
    EXPECT_NE(first.id, second.id);
    EXPECT_EQ(first.toJson().size(), 6);

    LayerKeyframe styled = first;
    styled.shapeStyle = ShapeClipStyle::solid(ShapeClipStyle::Kind::star);
    styled.textStyle = TextClipStyle::titleDefault(QStringLiteral("Hello"));
    const LayerKeyframe reread = LayerKeyframe::fromJson(JsonReader(styled.toJson()));
    EXPECT_EQ(reread, styled);
    EXPECT_TRUE(reread.toJson().contains(QStringLiteral("shapeStyle")));

    LayerKeyframe faster = first;
    faster.pace = 2;
    EXPECT_NE(first, faster);
}

TEST(CanvasEditTool, namesAreExact)
{
    EXPECT_EQ(enumFromName<CanvasEditTool>(u"pen"), CanvasEditTool::pen);
    EXPECT_FALSE(enumFromName<CanvasEditTool>(u"Select").has_value());
    EXPECT_EQ(enumCases<CanvasEditTool>().size(), 4u);
}

} // namespace
} // namespace velotrine

#undef IDENTITY_POSE
