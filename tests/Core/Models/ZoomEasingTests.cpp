#include "Core/Models/ZoomEasing.h"

#include "Core/Utilities/JsonWriter.h"
#include "ModelTestSupport.h"

#include <gtest/gtest.h>

#include <limits>

namespace velotrine {
namespace {

using test::readFailure;
using test::readRecord;

constexpr CubicBezierEasing kLinearCurve { 0, 0, 1, 1 };
constexpr CubicBezierEasing kEaseIn { 0.42, 0, 1, 1 };
constexpr CubicBezierEasing kEaseOut { 0, 0, 0.58, 1 };
constexpr CubicBezierEasing kEaseInOut { 0.42, 0, 0.58, 1 };

struct EvaluateCase {
    CubicBezierEasing curve;
    double t;
    double expected;
};

TEST(CubicBezierEasing, evaluateFollowsTheEightStepBisection)
{
    const EvaluateCase cases[] = {
        { kLinearCurve, 0.25, 0.2497627 },
        { kLinearCurve, 0.5, 0.4970703 },
        { kEaseInOut, 0.25, 0.1286853 },
        { kEaseInOut, 0.5, 0.4970703 },
        { kEaseInOut, 0.75, 0.8713147 },
        { kEaseIn, 0.5, 0.3136625 },
        { kEaseOut, 0.5, 0.6863375 },
        // Control values are clamped while evaluating: y to -1...2, x to 0...1.
        { { 0.42, 5, 0.58, 1 }, 0.5, 1.2499885 },
        { { 0.42, 2, 0.58, 1 }, 0.5, 1.2499885 },
    };
    for (const EvaluateCase& c : cases)
        EXPECT_NEAR(c.curve.evaluate(c.t), c.expected, 1e-6) << c.curve.x1 << " " << c.curve.y1 << " at " << c.t;
}

TEST(CubicBezierEasing, evaluateIsExactAtTheEndsAndClampsProgress)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    for (const CubicBezierEasing& curve :
        { kLinearCurve, kEaseIn, kEaseOut, kEaseInOut, CubicBezierEasing { 0.1, 1.8, 0.9, -0.7 } }) {
        EXPECT_EQ(curve.evaluate(0), 0.0);
        EXPECT_EQ(curve.evaluate(1), 1.0);
        EXPECT_EQ(curve.evaluate(-0.5), 0.0);
        EXPECT_EQ(curve.evaluate(1.7), 1.0);
        EXPECT_EQ(curve.evaluate(nan), 0.0);
    }
}

TEST(CubicBezierEasing, outOfRangeControlPointsAreClampedOnlyWhileEvaluating)
{
    const CubicBezierEasing wild { 0.3, 0.2, -3, 0.9 };
    const CubicBezierEasing clamped { 0.3, 0.2, 0, 0.9 };
    for (double t : { 0.1, 0.4, 0.8 })
        EXPECT_DOUBLE_EQ(wild.evaluate(t), clamped.evaluate(t));
    EXPECT_EQ(wild.x2, -3);
    EXPECT_EQ(
        readRecord<CubicBezierEasing>(R"({"x1":0.42,"y1":5,"x2":-3,"y2":1})"), (CubicBezierEasing { 0.42, 5, -3, 1 }));
}

TEST(ZoomEasing, matchingFindsTheFirstNamedCurveWithinTolerance)
{
    const std::pair<CubicBezierEasing, ZoomEasing> cases[] = {
        { { 0.44, 0.02, 0.6, 0.98 }, ZoomEasing::easeInOut },
        { { 0.46, 0, 0.58, 1 }, ZoomEasing::bezier },
        { { 0.02, 0, 0.98, 1 }, ZoomEasing::linear },
        { { 0, 0, 0.58, 1 }, ZoomEasing::easeOut },
        { { 0.42, 0, 1, 1 }, ZoomEasing::easeIn },
        { { 0.42, 0.03, 0.58, 1 }, ZoomEasing::easeInOut },
    };
    for (const auto& [curve, expected] : cases)
        EXPECT_EQ(matchingZoomEasing(curve), expected)
            << curve.x1 << " " << curve.y1 << " " << curve.x2 << " " << curve.y2;
}

TEST(ZoomEasing, jsonUsesTheCaseNamesExactly)
{
    for (ZoomEasing easing :
        { ZoomEasing::linear, ZoomEasing::easeIn, ZoomEasing::easeOut, ZoomEasing::easeInOut, ZoomEasing::bezier }) {
        JsonWriter writer;
        writer.set("easing", easing);
        EXPECT_EQ(JsonReader(writer.object()).requireEnum<ZoomEasing>("easing"), easing);
    }
    const JsonReader reader(test::jsonObject(R"({"a":"EaseInOut","b":"ease-in","c":3})"));
    EXPECT_THROW(reader.requireEnum<ZoomEasing>("a"), JsonError);
    EXPECT_THROW(reader.requireEnum<ZoomEasing>("b"), JsonError);
    EXPECT_THROW(reader.requireEnum<ZoomEasing>("c"), JsonError);
}

TEST(CubicBezierEasing, jsonRequiresAllFourNumbers)
{
    EXPECT_EQ(test::writtenJson(kEaseInOut), test::canonicalJson(R"({"x1":0.42,"y1":0,"x2":0.58,"y2":1})"));
    EXPECT_EQ(readRecord<CubicBezierEasing>(R"({"x1":0.42,"y1":0,"x2":0.58,"y2":1,"extra":true})"), kEaseInOut);
    const std::pair<const char*, JsonError::Kind> failures[] = {
        { R"({"x1":0.42,"y1":0,"x2":0.58})", JsonError::Kind::keyNotFound },
        { R"({"x1":0.42,"y1":0,"x2":0.58,"y2":null})", JsonError::Kind::valueNotFound },
        { R"({"x1":"0.42","y1":0,"x2":0.58,"y2":1})", JsonError::Kind::typeMismatch },
    };
    for (const auto& [json, kind] : failures) {
        const auto failure = readFailure<CubicBezierEasing>(json);
        ASSERT_TRUE(failure) << json;
        EXPECT_EQ(failure->kind(), kind) << json;
    }
}

// The editors' mark and the reported easing share one tolerance, its bound included even
// where the binary difference lies a hair above 0.03.
TEST(ZoomEasing, theEditorsTolerance_includesItsBound_andTheDisplayedCurveFollowsTheEasing)
{
    EXPECT_EQ(matchingZoomEasing({ 0.45, 0, 0.58, 1 }), ZoomEasing::easeInOut);
    const CubicBezierEasing snappy { 0.2, 0.85, 0.25, 1 };
    EXPECT_TRUE(easingCurvesMatch({ 0.225, 0.85, 0.25, 1 }, snappy));
    EXPECT_TRUE(easingCurvesMatch({ 0.2, 0.88, 0.25, 1 }, snappy));
    EXPECT_FALSE(easingCurvesMatch({ 0.235, 0.85, 0.25, 1 }, snappy));

    const CubicBezierEasing stored { 0.9, 1.8, 0.1, -0.5 };
    EXPECT_EQ(displayedEasingCurve(ZoomEasing::linear, stored), (CubicBezierEasing { 0, 0, 1, 1 }));
    EXPECT_EQ(displayedEasingCurve(ZoomEasing::easeIn, stored), (CubicBezierEasing { 0.42, 0, 1, 1 }));
    EXPECT_EQ(displayedEasingCurve(ZoomEasing::easeOut, stored), (CubicBezierEasing { 0, 0, 0.58, 1 }));
    EXPECT_EQ(displayedEasingCurve(ZoomEasing::easeInOut, stored), (CubicBezierEasing { 0.42, 0, 0.58, 1 }));
    EXPECT_EQ(displayedEasingCurve(ZoomEasing::bezier, stored), stored);

    EXPECT_EQ((CubicBezierEasing { 1.3, 2.5, -0.2, -1.5 }.clamped()), (CubicBezierEasing { 1, 2, 0, -1 }));
    const double nan = std::numeric_limits<double>::quiet_NaN();
    EXPECT_EQ((CubicBezierEasing { nan, nan, nan, nan }.clamped()), (CubicBezierEasing { 0, -1, 0, -1 }));

    const QList<EasingPreset>& presets = starterEasingPresets();
    ASSERT_EQ(presets.size(), 12);
    EXPECT_EQ(presets.front().name, QStringLiteral("Linear"));
    EXPECT_EQ(presets[9].name, QStringLiteral("Bounce"));
    EXPECT_EQ(presets[9].curve, (CubicBezierEasing { 0.34, 1.4, 0.64, 1 }));
    EXPECT_EQ(presets.back().name, QStringLiteral("Dramatic"));
    // The named presets report their easing, the other eight a custom curve.
    QList<ZoomEasing> reported;
    for (const EasingPreset& preset : presets)
        reported << matchingZoomEasing(preset.curve);
    EXPECT_EQ(reported.mid(0, 4),
        (QList<ZoomEasing> { ZoomEasing::linear, ZoomEasing::easeInOut, ZoomEasing::easeIn, ZoomEasing::easeOut }));
    EXPECT_EQ(reported.mid(4).count(ZoomEasing::bezier), 8);
}

} // namespace
} // namespace velotrine
