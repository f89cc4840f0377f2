#include "Core/Models/PathPoint.h"

#include "ModelTestSupport.h"

#include <gtest/gtest.h>

namespace velotrine {
namespace {

TEST(PathPoint, roundTripsWithOptionalHandlesAndRequiredCoordinates)
{
    test::expectRoundTrips<PathPoint>({
        { R"({"x":0.25,"y":0.75})", R"({"x":0.25,"y":0.75})" },
        { R"({"x":0,"y":1,"handleIn":{"dx":-0.1,"dy":0.2},"handleOut":{"dx":0.1,"dy":-0.2}})",
            R"({"x":0,"y":1,"handleIn":{"dx":-0.1,"dy":0.2},"handleOut":{"dx":0.1,"dy":-0.2}})" },
        { R"({"x":2,"y":-1,"handleOut":null,"handleIn":{"dx":1,"dy":1},"other":"ignored"})",
            R"({"x":2,"y":-1,"handleIn":{"dx":1,"dy":1}})" },
        { R"({"x":0.5})", nullptr },
        { R"({"x":0.5,"y":null})", nullptr },
        { R"({"x":"0.5","y":0})", nullptr },
        { R"({"x":0,"y":0,"handleIn":{"dx":0.1}})", nullptr },
        { R"({"x":0,"y":0,"handleOut":[0.1,0.2]})", nullptr },
    });
}

TEST(PathPoint, equalityTakesTheHandlesIntoAccount)
{
    const PathPoint corner { 0.5, 0.5, std::nullopt, std::nullopt };
    PathPoint smooth = corner;
    smooth.handleOut = PathTangent { 0, 0 };
    EXPECT_NE(corner, smooth);
    EXPECT_EQ(test::readRecord<PathPoint>(R"({"x":0.5,"y":0.5,"handleOut":{"dx":0,"dy":0}})"), smooth);
}

} // namespace
} // namespace velotrine
