#include "Core/Models/CanvasSettings.h"

#include "Core/Models/CanvasRulerMetrics.h"
#include "ModelTestSupport.h"

#include <gtest/gtest.h>

#include <limits>

namespace velotrine {
namespace {

using test::corrupted;
using test::missing;
using test::wrongType;

#define GUIDE_ID "\"id\":\"00000000-0000-0000-0000-0000000000C1\""
#define MEDIA_ID "\"00000000-0000-0000-0000-0000000000D1\""

// A gradient whose stops, in stored order, are A at 0.8, B at 0.2 and C at 0.8.
#define THREE_STOPS                                                                                                    \
    R"({"kind":"linear","angle":90,"meshPoints":[],"meshBaseHex":"#1A1410","grain":0.35,"stops":[)"                    \
    R"({"id":"00000000-0000-0000-0000-0000000000A1","colorHex":"#AA0000","location":0.8},)"                            \
    R"({"id":"00000000-0000-0000-0000-0000000000B1","colorHex":"#00BB00","location":0.2},)"                            \
    R"({"id":"00000000-0000-0000-0000-0000000000C1","colorHex":"#0000CC","location":0.8}]})"

TEST(CanvasSettings, roundTrip_readsLegacyFormsClampsTheBlurAndLeavesNeutralValuesOut)
{
    // The base is the polished default canvas as written; its gradient is the legacy preset.
    const std::string base = test::writtenJson(CanvasSettings::polishedDefault());
    test::expectRoundTripsOver<CanvasSettings>(base.c_str(),
        {
            { "{}", "{}" },
            { R"({"width":null,"fitMode":null,"gradientSpec":null,"guides":null,"unknown":{}})", "{}" },
            // A gradient background without a spec takes the legacy one and mirrors its end stops.
            { R"({"backgroundKind":"gradient","backgroundColorHex":"#111111","gradientEndHex":"#222222"})",
                R"({"backgroundKind":"gradient","backgroundColorHex":"#E8C39E","gradientEndHex":"#F4A261"})" },
            { R"({"backgroundKind":"solid","backgroundColorHex":"#111111","gradientEndHex":"#222222"})",
                R"({"backgroundColorHex":"#111111","gradientEndHex":"#222222"})" },
            { R"({"backgroundKind":"gradient","gradientSpec":)" THREE_STOPS "}",
                R"({"backgroundKind":"gradient","backgroundColorHex":"#00BB00","gradientEndHex":"#0000CC","gradientSpec":)" THREE_STOPS
                "}" },
            { R"({"backgroundKind":"gradient","backgroundColorHex":"#010101","gradientSpec":{"kind":"radial"}})",
                R"({"backgroundKind":"gradient","backgroundColorHex":"#010101","gradientSpec":{"kind":"radial",)"
                R"("angle":135,"stops":[],"meshPoints":[],"meshBaseHex":"#1A1410","grain":0.35}})" },
            { R"({"backgroundMediaBlur":2.5})", R"({"backgroundMediaBlur":1})" },
            { R"({"backgroundMediaBlur":-1})", "{}" },
            { R"({"backgroundMediaBlur":0.0005,"backgroundCornerRadius":0.001})", "{}", {}, false },
            { R"({"backgroundCornerRadius":-3})", "{}", {}, false },
            { R"({"backgroundCornerRadius":12,"backgroundMediaBlur":0.3,"backgroundMediaID":)" MEDIA_ID
              R"(,"backgroundKind":"video","backgroundVideoLoop":false})",
                R"({"backgroundCornerRadius":12,"backgroundMediaBlur":0.3,"backgroundMediaID":)" MEDIA_ID
                R"(,"backgroundKind":"video","backgroundVideoLoop":false})" },
            { R"({"fitMode":"fill"})", R"({"fitMode":"cover"})" },
            { R"({"fitMode":"crop"})", R"({"fitMode":"cover"})" },
            { R"({"fitMode":"scale"})", R"({"fitMode":"cover"})" },
            { R"({"fitMode":"stretch"})", R"({"fitMode":"stretch"})" },
            { R"({"fitMode":"center"})", "{}" },
            { R"({"fitMode":"Cover"})", "{}" },
            { R"({"fitMode":""})", "{}" },
            // Nothing else is clamped; width and height stay as stored.
            { R"({"width":0,"height":-5,"padding":-10,"screenScale":1.7,"cropLeft":1.2,"shadowOpacity":3,"width":0})",
                R"({"width":0,"height":-5,"padding":-10,"screenScale":1.7,"cropLeft":1.2,"shadowOpacity":3})" },
            { R"({"width":3840.0,"isPolished":false,"showRulers":true,"snapToGuides":false,"snapThreshold":0.05})",
                R"({"width":3840,"isPolished":false,"showRulers":true,"snapToGuides":false,"snapThreshold":0.05})" },
            { R"({"guides":[{)" GUIDE_ID R"(,"orientation":"horizontal","position":0.25}],"showGuides":true})",
                R"({"guides":[{)" GUIDE_ID R"(,"orientation":"horizontal","position":0.25}],"showGuides":true})" },
            { R"({"backgroundKind":"Solid"})", nullptr, corrupted },
            { R"({"backgroundKind":"checkerboard"})", nullptr, corrupted },
            { R"({"width":2.5})", nullptr, corrupted },
            { R"({"width":"1920"})", nullptr, wrongType },
            { R"({"padding":"48"})", nullptr, wrongType },
            { R"({"fitMode":3})", nullptr, wrongType },
            { R"({"clipContent":"no"})", nullptr, wrongType },
            { R"({"backgroundMediaID":"media"})", nullptr, corrupted },
            { R"({"guides":[{"orientation":"vertical","position":0.5}]})", nullptr, missing },
            { R"({"guides":[{)" GUIDE_ID R"(,"position":0.5}]})", nullptr, missing },
            { R"({"guides":[{)" GUIDE_ID R"(,"orientation":"diagonal","position":0.5}]})", nullptr, corrupted },
            { R"({"guides":{}})", nullptr, wrongType },
            { R"({"gradientSpec":{"kind":"conic"}})", nullptr, corrupted },
        });
}

TEST(CanvasSettings, emptyObjectIsThePolishedDefaultAndWritesItsTwentySevenKeys)
{
    const auto read = test::readRecord<CanvasSettings>("{}");
    EXPECT_EQ(read, CanvasSettings::polishedDefault());
    EXPECT_EQ(read.gradientSpec, CanvasGradientSpec::fromLegacy(QStringLiteral("#1C1C1E"), QStringLiteral("#3A3A3C")));
    EXPECT_EQ(read.backgroundColorHex, QStringLiteral("#1C1C1E")) << "a solid kind leaves the colours as read";
    EXPECT_EQ(qHash(read), qHash(CanvasSettings::polishedDefault()));

    const QStringList expectedKeys = { "width", "height", "fitMode", "backgroundKind", "backgroundColorHex",
        "gradientEndHex", "gradientSpec", "backgroundVideoLoop", "padding", "cornerRadius", "shadowOpacity",
        "shadowRadius", "shadowY", "screenScale", "alignmentX", "alignmentY", "isPolished", "cropLeft", "cropRight",
        "cropTop", "cropBottom", "guides", "showGuides", "showRulers", "snapToGuides", "snapThreshold", "clipContent" };
    QStringList written = read.toJson().keys();
    QStringList sortedExpected = expectedKeys;
    sortedExpected.sort();
    EXPECT_EQ(written, sortedExpected);
    EXPECT_EQ(written.size(), 27);
}

TEST(CanvasSettings, rawDefaultFillsTheCanvasOnBlack)
{
    const CanvasSettings raw = CanvasSettings::rawDefault();
    CanvasSettings expected;
    expected.padding = 0;
    expected.cornerRadius = 0;
    expected.shadowOpacity = 0;
    expected.screenScale = 1.0;
    expected.isPolished = false;
    expected.backgroundColorHex = QStringLiteral("#000000");
    EXPECT_EQ(raw, expected);
    EXPECT_EQ(raw.shadowRadius, 32);
    EXPECT_EQ(raw.shadowY, 16);
    EXPECT_NE(raw, CanvasSettings::polishedDefault());
}

TEST(CanvasSettings, syncGradientLegacyHexMirrorsSortedEndsWithoutReorderingStops)
{
    CanvasSettings canvas;
    canvas.gradientSpec = test::readRecord<CanvasGradientSpec>(THREE_STOPS);
    const auto stored = canvas.gradientSpec.stops;
    canvas.syncGradientLegacyHex();
    EXPECT_EQ(canvas.backgroundColorHex, QStringLiteral("#00BB00"));
    EXPECT_EQ(canvas.gradientEndHex, QStringLiteral("#0000CC"));
    EXPECT_EQ(canvas.gradientSpec.stops, stored);

    canvas.gradientSpec.stops = { canvas.gradientSpec.stops[0] };
    canvas.syncGradientLegacyHex();
    EXPECT_EQ(canvas.backgroundColorHex, QStringLiteral("#AA0000"));
    EXPECT_EQ(canvas.gradientEndHex, QStringLiteral("#AA0000"));

    canvas.gradientSpec.stops.clear();
    canvas.backgroundColorHex = QStringLiteral("#123456");
    canvas.syncGradientLegacyHex();
    EXPECT_EQ(canvas.backgroundColorHex, QStringLiteral("#123456"));
}

TEST(CanvasGuide, presetSetsHaveFixedPositionsAndFreshIds)
{
    const auto first = CanvasGuide::thirdsAndCenter();
    const auto second = CanvasGuide::thirdsAndCenter();
    ASSERT_EQ(first.size(), 6);
    const double positions[] = { 1.0 / 3.0, 0.5, 2.0 / 3.0, 1.0 / 3.0, 0.5, 2.0 / 3.0 };
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(first[i].position, positions[i]);
        EXPECT_EQ(
            first[i].orientation, i < 3 ? CanvasGuide::Orientation::vertical : CanvasGuide::Orientation::horizontal);
        EXPECT_EQ(first[i].position, second[i].position);
        EXPECT_NE(first[i].id, second[i].id);
    }
    const auto centre = CanvasGuide::centerOnly();
    ASSERT_EQ(centre.size(), 2);
    EXPECT_EQ(centre[0].orientation, CanvasGuide::Orientation::vertical);
    EXPECT_EQ(centre[1].orientation, CanvasGuide::Orientation::horizontal);
    EXPECT_EQ(centre[1].position, 0.5);
}

TEST(CanvasRulerMetrics, pixelClampsAndRoundsHalfAwayFromZero)
{
    EXPECT_EQ(CanvasRulerMetrics::pixel(0.5, 1920), 960);
    EXPECT_EQ(CanvasRulerMetrics::pixel(1.2, 1920), 1920);
    EXPECT_EQ(CanvasRulerMetrics::pixel(-0.3, 1920), 0);
    EXPECT_EQ(CanvasRulerMetrics::pixel(std::nan(""), 1920), 0);
    EXPECT_EQ(CanvasRulerMetrics::pixel(0.5, 0), 1);
    EXPECT_EQ(CanvasRulerMetrics::pixel(0.5, 1), 1);
    EXPECT_EQ(CanvasRulerMetrics::pixel(0.25, 2), 1);
    EXPECT_EQ(CanvasRulerMetrics::pixel(1.0 / 3.0, 1080), 360);
}

TEST(CanvasRulerMetrics, stepTakesTheFirstTableEntryThatKeepsTicksApart)
{
    struct Row {
        std::int64_t span;
        double length;
        double spacing;
        std::int64_t expected;
    };
    const double inf = std::numeric_limits<double>::infinity();
    const Row rows[] = {
        { 1920, 960, 8, 20 }, // needs 16
        { 1920, 96, 8, 200 }, // needs 160
        { 100000, 100, 10, 10000 }, // beyond the table: rounded up
        { 100000, 100, 10.0001, 10001 },
        { 0, 100, 8, 1 }, // span 0 counts as 1
        { 1920, 0, 8, 15360 }, // length 0 counts as 1: needs 15360, beyond the table
        { 1920, 1920, 1, 1 },
        { 1080, 100, 25, 500 }, // needs 270
        { 1920, std::nan(""), 8, 15360 },
        { 1920, 960, -8, 1 },
        { 1920, 960, inf, 5000 }, // not finite: at least the span, no overflow
        { 1920, 960, std::nan(""), 5000 },
        { 8000, 960, inf, 8000 },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << row.span << " " << row.length << " " << row.spacing);
        EXPECT_EQ(CanvasRulerMetrics::step(row.span, row.length, row.spacing), row.expected);
    }
}

} // namespace
} // namespace velotrine
