// The key display inspector's rows and writes: one field per write, nothing clamped, and the
// chip count's stepper.

#include "Features/Editor/Inspector/ProjectEffects/KeyDisplayInspectorEdits.h"

#include <gtest/gtest.h>

#include <limits>

namespace velotrine {
namespace {

namespace KeyEdits = KeyDisplayInspectorEdits;

// Settings whose every field differs from the model's defaults, so a write that copies a
// default over a field shows.
KeyDisplaySettings unusualKeyDisplay()
{
    KeyDisplaySettings settings;
    settings.visible = false;
    settings.holdDuration = 2.5;
    settings.maxVisible = 9;
    settings.x = 0.99;
    settings.y = 0.01;
    settings.fontSize = 60;
    settings.fontName = QStringLiteral("DejaVu Sans Mono");
    settings.colorHex = QStringLiteral("#123456");
    settings.backgroundHex = QStringLiteral("#654321");
    settings.backgroundOpacity = 0.1;
    settings.cornerRadius = 30;
    settings.paddingX = 3;
    settings.paddingY = 4;
    settings.chipSpacing = 5;
    settings.scale = 5;
    settings.showUnmodifiedKeys = true;
    return settings;
}

TEST(KeyDisplayInspectorEdits, theSlidersFollowTheTableInOrder)
{
    struct Expected {
        const char* title;
        double lower, upper;
        int decimals;
        double scale;
        const char* suffix;
        double KeyDisplaySettings::*field;
    };
    const Expected expected[] = {
        { "Size", 0.6, 2.2, 0, 100, "%", &KeyDisplaySettings::scale },
        { "Hold", 0.4, 3.0, 1, 1, "s", &KeyDisplaySettings::holdDuration },
        { "Bg opacity", 0.2, 1.0, 0, 100, "%", &KeyDisplaySettings::backgroundOpacity },
        { "Font", 16, 48, 0, 1, "", &KeyDisplaySettings::fontSize },
        { "Radius", 0, 24, 0, 1, "", &KeyDisplaySettings::cornerRadius },
        { "X", 0.05, 0.95, 2, 1, "", &KeyDisplaySettings::x },
        { "Y", 0.05, 0.95, 2, 1, "", &KeyDisplaySettings::y },
    };
    QList<KeyEdits::SliderRow> rows = KeyEdits::sizeRows();
    rows.append(KeyEdits::styleRows());
    ASSERT_EQ(rows.size(), std::size(expected));
    for (qsizetype i = 0; i < rows.size(); ++i) {
        SCOPED_TRACE(expected[i].title);
        EXPECT_EQ(rows[i].title, QString::fromUtf8(expected[i].title));
        EXPECT_EQ(rows[i].lower, expected[i].lower);
        EXPECT_EQ(rows[i].upper, expected[i].upper);
        EXPECT_EQ(rows[i].decimals, expected[i].decimals);
        EXPECT_EQ(rows[i].displayScale, expected[i].scale);
        EXPECT_EQ(rows[i].suffix, QString::fromUtf8(expected[i].suffix));
        EXPECT_EQ(rows[i].field, expected[i].field);
    }
}

TEST(KeyDisplayInspectorEdits, everyWriteChangesExactlyOneFieldUnclamped)
{
    const KeyDisplaySettings incoming = unusualKeyDisplay();
    QList<KeyEdits::SliderRow> rows = KeyEdits::sizeRows();
    rows.append(KeyEdits::styleRows());
    for (const KeyEdits::SliderRow& row : rows) {
        SCOPED_TRACE(row.title.toStdString());
        // Past the row's top: the control clamps, the write does not.
        const double value = row.upper + 7;
        KeyDisplaySettings expected = incoming;
        expected.*row.field = value;
        EXPECT_EQ(KeyEdits::withSlider(incoming, row, value), expected);
    }
    KeyDisplaySettings expected = incoming;
    expected.visible = true;
    EXPECT_EQ(KeyEdits::withVisible(incoming, true), expected);
    expected = incoming;
    expected.showUnmodifiedKeys = false;
    EXPECT_EQ(KeyEdits::withShowUnmodifiedKeys(incoming, false), expected);
    expected = incoming;
    expected.colorHex = QStringLiteral("#00000000");
    EXPECT_EQ(KeyEdits::withColor(incoming, QStringLiteral("#00000000")), expected) << "stored as produced";
    expected = incoming;
    expected.backgroundHex = QStringLiteral("8e8e93");
    EXPECT_EQ(KeyEdits::withBackground(incoming, QStringLiteral("8e8e93")), expected);
    expected = incoming;
    expected.maxVisible = 2;
    EXPECT_EQ(KeyEdits::withMaxVisible(incoming, 2), expected);
}

TEST(KeyDisplayInspectorEdits, theChipStepperStepsIntoOneToSixFromAnyStoredCount)
{
    constexpr std::int64_t kHuge = std::numeric_limits<std::int64_t>::max();
    constexpr std::int64_t kTiny = std::numeric_limits<std::int64_t>::min();
    struct Case {
        std::int64_t stored;
        std::optional<std::int64_t> up, down;
    } cases[] = {
        { 4, 5, 3 },
        { 1, 2, std::nullopt },
        { 6, std::nullopt, 5 },
        { 9, std::nullopt, 6 },
        { 0, 1, std::nullopt },
        { -3, 1, std::nullopt },
        { kHuge, std::nullopt, 6 },
        { kTiny, 1, std::nullopt },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        EXPECT_EQ(KeyEdits::steppedMaxVisible(c.stored, 1), c.up);
        EXPECT_EQ(KeyEdits::steppedMaxVisible(c.stored, -1), c.down);
        EXPECT_EQ(KeyEdits::steppedMaxVisible(c.stored, 0), std::nullopt);
    }
    EXPECT_EQ(KeyEdits::maxVisibleText(9), QStringLiteral("9")) << "the pill shows the stored count as it is";
    EXPECT_EQ(KeyEdits::maxVisibleText(-2), QStringLiteral("-2"));
}

} // namespace
} // namespace velotrine
