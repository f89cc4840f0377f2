#include "Features/Editor/Style/ColorSelectorRules.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace velotrine {
namespace {

using namespace ColorSelectorRules;

struct CommitCase {
    const char* draft;
    std::optional<double> opacity;
    std::optional<ColorEdit> written;
    const char* fieldAfter; // bound value "#123456"
};

TEST(ColorSelectorRules, commitTable_normalisesAccepted_rejectsTheRest_andAppliesTheOpacityRule)
{
    const CommitCase cases[] = {
        { " #fff ", std::nullopt, ColorEdit { "#FFFFFF", std::nullopt }, "FFFFFF" },
        { "0xfff", std::nullopt, ColorEdit { "#FFFFFF", std::nullopt }, "FFFFFF" },
        { "abcd", std::nullopt, ColorEdit { "#AABBCCDD", std::nullopt }, "AABBCCDD" },
        { "clear", 0.6, ColorEdit { "#00000000", 0.0 }, "CLEAR" },
        { "None", 0.6, ColorEdit { "#00000000", 0.0 }, "CLEAR" },
        { "TRANSPARENT", std::nullopt, ColorEdit { "#00000000", std::nullopt }, "CLEAR" },
        { "#0000", 1.0, ColorEdit { "#00000000", 0.0 }, "CLEAR" },
        { "#FFFFFF00", 1.0, ColorEdit { "#00000000", 0.0 }, "CLEAR" },
        // A visible colour lifts an opacity below 0.05 and leaves others alone.
        { "ff8800", 0.02, ColorEdit { "#FF8800", 1.0 }, "FF8800" },
        { "ff8800", 0.05, ColorEdit { "#FF8800", std::nullopt }, "FF8800" },
        { "12345", 0.5, std::nullopt, "123456" },
        { "GGGGGG", 0.5, std::nullopt, "123456" },
        { "", 0.5, std::nullopt, "123456" },
        { "#FF880080FF", 0.5, std::nullopt, "123456" },
    };
    for (const CommitCase& c : cases) {
        const FieldCommit result = commitField(QString::fromUtf8(c.draft), true, u"#123456", u"#123456", c.opacity);
        EXPECT_EQ(result.edit, c.written) << c.draft;
        EXPECT_EQ(result.fieldText, QString::fromUtf8(c.fieldAfter)) << c.draft;
    }
}

TEST(ColorSelectorRules, untypedCommit_reCommitsTheSameValue_butNeverRevertsAnOutsideChange)
{
    // Focus and leave without typing: the shown text is written again, rule included.
    FieldCommit same = commitField(u"CLEAR", false, u"#00000000", u"#00000000", 0.7);
    EXPECT_EQ(same.edit, (ColorEdit { "#00000000", 0.0 }));
    same = commitField(u"FF8800", false, u"#ff8800", u"#ff8800", 0.01);
    EXPECT_EQ(same.edit, (ColorEdit { "#FF8800", 1.0 }));

    // An undo changed the value while the field had focus: nothing is written.
    const FieldCommit changed = commitField(u"FF8800", false, u"#FF8800", u"#0044CC", 0.5);
    EXPECT_EQ(changed.edit, std::nullopt);
    EXPECT_EQ(changed.fieldText, QStringLiteral("0044CC"));

    // Typed text wins over the outside change.
    const FieldCommit typed = commitField(u"00FF00", true, u"#FF8800", u"#0044CC", 0.5);
    EXPECT_EQ(typed.edit, (ColorEdit { "#00FF00", std::nullopt }));
}

TEST(ColorSelectorRules, quickSwatches_selectByNormalisedValue_andWriteOneEditWithTheOpacity)
{
    EXPECT_EQ(quickPick(u"#000000", 0.02), (ColorEdit { "#000000", 1.0 }));
    EXPECT_EQ(quickPick(u"#000000", 0.05), (ColorEdit { "#000000", std::nullopt }));
    EXPECT_EQ(quickPick(u"#00000000", 0.8), (ColorEdit { "#00000000", 0.0 }));
    EXPECT_EQ(quickPick(u"#00000000", std::nullopt), (ColorEdit { "#00000000", std::nullopt }));

    struct Selected {
        const char16_t* bound;
        bool transparent, black, gray, white;
    };
    const Selected cases[] = {
        { u"#ffffff", false, false, false, true },
        { u"fff", false, false, false, true },
        { u"0xFFFFFF", false, false, false, true },
        { u"#FFFFFF00", true, false, false, false },
        { u"clear", true, false, false, false },
        { u"#000000FF", false, false, false, false },
        { u"#8e8e93", false, false, true, false },
    };
    const QList<QuickNeutral>& neutrals = defaultQuickNeutrals();
    ASSERT_EQ(neutrals.size(), 4);
    for (const Selected& c : cases) {
        const QString bound = QString::fromUtf16(c.bound);
        EXPECT_EQ(isSelectedQuick(neutrals[0].hex, bound), c.transparent) << bound.toStdString();
        EXPECT_EQ(isSelectedQuick(neutrals[1].hex, bound), c.black) << bound.toStdString();
        EXPECT_EQ(isSelectedQuick(neutrals[2].hex, bound), c.gray) << bound.toStdString();
        EXPECT_EQ(isSelectedQuick(neutrals[3].hex, bound), c.white) << bound.toStdString();
    }
}

TEST(ColorSelectorRules, hueEdits_alwaysGiveAVisibleOpaqueSixDigitColour)
{
    const HueState black = syncHSB(u"#000000", {});
    EXPECT_EQ(black, (HueState { 0, 0, 0 }));
    const HueEdit cyan = hueEdit(hueAt(108, 216, 16), black, std::nullopt);
    EXPECT_DOUBLE_EQ(cyan.state.hue, 0.5);
    EXPECT_EQ(cyan.edit.hex, QStringLiteral("#26FFFF"));

    const HueState halfRed = syncHSB(u"#FF000080", {});
    for (double hue : { 0.0, 0.25, 0.7, 1.0 }) {
        const HueEdit edit = hueEdit(hue, halfRed, 0.01);
        EXPECT_EQ(edit.edit.hex.size(), 7) << hue;
        EXPECT_EQ(edit.edit.opacity, 1.0);
    }
    // Red at both ends of the strip.
    EXPECT_EQ(hueEdit(1.0, halfRed, std::nullopt).edit.hex, QStringLiteral("#FF0000"));
    EXPECT_EQ(
        hueEdit(std::numeric_limits<double>::quiet_NaN(), halfRed, std::nullopt).edit.hex, QStringLiteral("#FF0000"));

    EXPECT_DOUBLE_EQ(hueAt(8, 216, 16), 0);
    EXPECT_DOUBLE_EQ(hueAt(-30, 216, 16), 0);
    EXPECT_DOUBLE_EQ(hueAt(400, 216, 16), 1);
    // A strip no wider than its thumb divides by 1.
    EXPECT_DOUBLE_EQ(hueAt(8.5, 16.5, 16), 0.5);
}

TEST(ColorSelectorRules, hsbReading_keepsTheStateForTransparent_andReadsShortFormsAsTheyStand)
{
    const HueState previous { 0.3, 0.6, 0.9 };
    EXPECT_EQ(syncHSB(u"clear", previous), previous);
    EXPECT_EQ(syncHSB(u"#FFFFFF00", previous), previous);
    // "#FFF" is not read by the view reader as it stands: black.
    EXPECT_EQ(syncHSB(u"#FFF", previous), (HueState { 0, 0, 0 }));
    const HueState white = syncHSB(u"#FFFFFF", previous);
    EXPECT_EQ(white, (HueState { 0, 0, 1 }));
}

TEST(ColorSelectorRules, useColorAndSwatch_followTheAlphaOfTheColour)
{
    EXPECT_EQ(useColor(QColor(255, 0, 0, 128), 1.0), (ColorEdit { "#FF000080", std::nullopt }));
    EXPECT_EQ(useColor(QColor(255, 0, 0, 0), 1.0), (ColorEdit { "#00000000", 0.0 }));
    EXPECT_EQ(useColor(QColor(0, 255, 0), 0.01), (ColorEdit { "#00FF00", 1.0 }));
    EXPECT_EQ(useColor(QColor(0, 255, 0), std::nullopt), (ColorEdit { "#00FF00", std::nullopt }));

    EXPECT_EQ(resolvedSwatch(u"clear", u"FF0000").alpha(), 0);
    EXPECT_EQ(resolvedSwatch(u"#fff", u""), QColor(255, 255, 255));
    EXPECT_EQ(resolvedSwatch(u"bogus", u"00ff00"), QColor(0, 255, 0));
    EXPECT_EQ(resolvedSwatch(u"bogus", u"nonsense"), QColor(0, 0, 0));
    EXPECT_EQ(fieldForm(u"#ff880080"), QStringLiteral("FF880080"));
    EXPECT_EQ(fieldForm(u"bogus"), QStringLiteral("BOGUS"));
}

} // namespace
} // namespace velotrine
