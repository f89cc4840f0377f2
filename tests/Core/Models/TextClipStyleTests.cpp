#include "Core/Models/TextClipStyle.h"
#include "Core/Utilities/JsonReader.h"
#include "Support/TestSupport.h"

#include <gtest/gtest.h>

namespace velotrine {
namespace {

using test::jsonObject;

TextClipStyle decodeStyle(const char* json) { return TextClipStyle::fromJson(JsonReader(jsonObject(json))); }

TEST(TextClipStyle, emptyObjectDecodesToTheDefaults)
{
    const TextClipStyle style = decodeStyle("{}");
    EXPECT_EQ(style, TextClipStyle());
    EXPECT_EQ(style.text, QStringLiteral("Title"));
    EXPECT_EQ(style.weight, TextClipStyle::Weight::bold);
    EXPECT_EQ(style.upcomingWord.opacity, 0.42);
    EXPECT_FALSE(style.backgroundHex.has_value());
    EXPECT_FALSE(style.followsPath());
}

TEST(TextClipStyle, decodingRules)
{
    struct Case {
        const char* json;
        TextClipStyle::Weight weight;
        bool bold;
        qint64 maxLines;
    };
    const Case cases[] = {
        { R"({"bold": false})", TextClipStyle::Weight::semibold, false, 0 },
        { R"({"bold": false, "weight": "heavy"})", TextClipStyle::Weight::heavy, false, 0 },
        { R"({"bold": true, "weight": "regular"})", TextClipStyle::Weight::regular, true, 0 },
        { R"({"maxLines": -3})", TextClipStyle::Weight::bold, true, 0 },
        { R"({"maxLines": 5})", TextClipStyle::Weight::bold, true, 5 },
    };
    for (const Case& c : cases) {
        const TextClipStyle style = decodeStyle(c.json);
        EXPECT_EQ(style.weight, c.weight) << c.json;
        EXPECT_EQ(style.bold, c.bold) << c.json;
        EXPECT_EQ(style.maxLines, c.maxLines) << c.json;
    }
}

TEST(TextClipStyle, badValuesFailTheWholeStyle)
{
    const char* failing[] = {
        R"({"entrance": "wobble"})",
        R"({"alignment": "justified"})",
        R"({"strokeAlignment": "middle"})",
        R"({"activeWord": {"opacity": 1}})",
        R"({"wordTimings": [{"start": 0}]})",
        R"({"bold": 1})",
        R"({"maxWords": 2.5})",
        R"({"pathClipID": "not-a-uuid"})",
    };
    for (const char* json : failing)
        EXPECT_THROW(decodeStyle(json), JsonError) << json;
}

TEST(TextClipStyle, encodingLeavesOutOnlyAbsentBackgroundAndPath)
{
    TextClipStyle style;
    QJsonObject json = style.toJson();
    EXPECT_EQ(json.size(), 44);
    EXPECT_FALSE(json.contains(QStringLiteral("backgroundHex")));
    EXPECT_FALSE(json.contains(QStringLiteral("pathClipID")));
    EXPECT_TRUE(json.value(QStringLiteral("wordTimings")).isArray());
    EXPECT_FALSE(json.value(QStringLiteral("activeWord")).toObject().contains(QStringLiteral("colorHex")));

    style.backgroundHex = QStringLiteral("#112233");
    style.pathClipID = QUuid::createUuid();
    style.wordTimings = { { 0, 0.5 }, { 0.5, 1 } };
    style.activeWord.colorHex = QStringLiteral("#FF0000");
    json = style.toJson();
    EXPECT_EQ(json.size(), 46);
    EXPECT_EQ(TextClipStyle::fromJson(JsonReader(json)), style);
    EXPECT_TRUE(style.followsPath());
}

TEST(TextClipStyle, factoriesChangeOnlyTheirFields)
{
    const TextClipStyle title = TextClipStyle::titleDefault(QStringLiteral("Hi"));
    EXPECT_EQ(title.fontSize, 72);
    EXPECT_EQ(title.boxSizing, TextClipStyle::BoxSizing::autoWidth);
    EXPECT_EQ(title.padding, 0);
    EXPECT_EQ(title.entrance, TextClipStyle::Motion::fade);

    TextClipStyle subtitle = TextClipStyle::subtitleDefault(QStringLiteral("Hi"));
    EXPECT_EQ(subtitle.weight, TextClipStyle::Weight::semibold);
    EXPECT_EQ(subtitle.backgroundHex, QStringLiteral("#000000"));
    EXPECT_EQ(subtitle.backgroundOpacity, 0.72);
    EXPECT_EQ(subtitle.wordEmphasis, TextClipStyle::WordEmphasis::highlight);
    subtitle.fontSize = 64;
    subtitle.bold = true;
    subtitle.weight = TextClipStyle::Weight::bold;
    subtitle.maxLines = 0;
    subtitle.boxSizing = TextClipStyle::BoxSizing::fixed;
    subtitle.wordEmphasis = TextClipStyle::WordEmphasis::none;
    subtitle.padding = 12;
    subtitle.backgroundHex.reset();
    subtitle.backgroundOpacity = 0.55;
    subtitle.cornerRadius = 12;
    subtitle.entrance = subtitle.exit = TextClipStyle::Motion::fade;
    TextClipStyle plain;
    plain.text = QStringLiteral("Hi");
    EXPECT_EQ(subtitle, plain);
}

TEST(TextClipStyle, motionSamples)
{
    using Motion = TextClipStyle::Motion;
    TextClipStyle style;

    style.wordEmphasis = TextClipStyle::WordEmphasis::karaoke;
    EXPECT_EQ(style.motionSample(0.01, 0, 5), TextClipStyle::MotionSample());
    style.wordEmphasis = TextClipStyle::WordEmphasis::none;

    // A 0.5 s clip: both phases shrink to 0.25 s and meet in the middle.
    EXPECT_EQ(style.motionSample(0.25, 0, 0.5), TextClipStyle::MotionSample());
    EXPECT_NEAR(style.motionSample(0.1, 0, 10).opacity, 0.578125, 1e-12);

    style.entrance = Motion::slideUp;
    auto start = style.motionSample(0, 0, 10);
    EXPECT_DOUBLE_EQ(start.opacity, 0.2);
    EXPECT_DOUBLE_EQ(start.offsetY, 0.08);
    EXPECT_EQ(style.motionSample(0.4, 0, 10), TextClipStyle::MotionSample());

    style.exit = Motion::spin;
    const auto end = style.motionSample(10, 0, 10);
    EXPECT_DOUBLE_EQ(end.opacity, 0.2);
    EXPECT_DOUBLE_EQ(end.rotation, 90);

    style.entrance = Motion::none;
    style.exit = Motion::zoom;
    const auto zoomed = style.motionSample(10, 0, 10);
    EXPECT_DOUBLE_EQ(zoomed.opacity, 0.15);
    EXPECT_DOUBLE_EQ(zoomed.scale, 0.45);
}

TEST(TextClipStyle, anchorPositions)
{
    using Anchor = TextClipStyle::CanvasAnchor;
    const auto corner = TextClipStyle::anchorCenter(Anchor::bottomRight, 0.5, 0.2, 0.05);
    EXPECT_DOUBLE_EQ(corner.x, 0.7);
    EXPECT_DOUBLE_EQ(corner.y, 0.85);
    EXPECT_EQ(
        TextClipStyle::anchorCenter(Anchor::bottomRight, 0.5, 0.2, 0.6), (TextClipStyle::AnchorPoint { 0.5, 0.5 }));
    const auto tiny = TextClipStyle::anchorCenter(Anchor::topLeft, 0.0, -1, -2);
    EXPECT_DOUBLE_EQ(tiny.x, 0.04);
    EXPECT_DOUBLE_EQ(tiny.y, 0.03);
}

} // namespace
} // namespace velotrine
