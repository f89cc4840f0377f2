// The cursor inspector's writes, chip and swatch selection, and what a chip click does.

#include "Features/Editor/Inspector/ProjectEffects/CursorInspectorEdits.h"

#include "Core/Utilities/EnumNames.h"
#include "Core/Utilities/JsonReader.h"

#include <gtest/gtest.h>

#include <functional>

namespace velotrine {
namespace {

namespace CursorEdits = CursorInspectorEdits;

std::string cursorLookName(CursorLook look) { return enumName(look).toStdString(); }

// A value unlike the defaults in every field, so a write that touches a second field shows.
CursorEnhancement cursorEditsUnusual()
{
    CursorEnhancement cursor;
    cursor.scale = 0.9;
    cursor.smoothing = 0.77;
    cursor.clickRingEnabled = false;
    cursor.clickHighlightEnabled = true;
    cursor.clickHighlightColorHex = QStringLiteral("#123456");
    cursor.hideWhenInactive = true;
    cursor.idleHideAfter = 2.5;
    cursor.hideOnScroll = false;
    cursor.scrollHideAfter = 0.6;
    cursor.visible = false;
    cursor.look = CursorLook::windows;
    cursor.customCursorPath = QStringLiteral("Media/Cursors/old-1234abcd.png");
    return cursor;
}

TEST(CursorInspectorEdits, eachWriteChangesOnlyItsFields)
{
    struct Case {
        const char* control;
        std::function<CursorEnhancement(CursorEnhancement)> write;
        std::function<void(CursorEnhancement&)> expected;
    };
    const Case cases[] = {
        { "Show cursor", [](auto c) { return CursorEdits::withVisible(c, true); }, [](auto& c) { c.visible = true; } },
        { "chip", [](auto c) { return CursorEdits::withLook(c, CursorLook::ring); },
            [](auto& c) { c.look = CursorLook::ring; } },
        { "import", [](auto c) { return CursorEdits::withCustomImage(c, QStringLiteral("Media/Cursors/n.png")); },
            [](auto& c) {
                c.look = CursorLook::custom;
                c.customCursorPath = QStringLiteral("Media/Cursors/n.png");
            } },
        { "Size", [](auto c) { return CursorEdits::withScale(c, 3.0); }, [](auto& c) { c.scale = 3.0; } },
        { "Click highlight", [](auto c) { return CursorEdits::withClickHighlight(c, false); },
            [](auto& c) { c.clickHighlightEnabled = false; } },
        { "Click ring", [](auto c) { return CursorEdits::withClickRing(c, true); },
            [](auto& c) { c.clickRingEnabled = true; } },
        { "swatch", [](auto c) { return CursorEdits::withHighlightColor(c, QStringLiteral("#FF9F0A")); },
            [](auto& c) { c.clickHighlightColorHex = QStringLiteral("#FF9F0A"); } },
        { "Auto-hide off", [](auto c) { return CursorEdits::withAutoHide(c, false); },
            [](auto& c) { c.hideWhenInactive = c.hideOnScroll = false; } },
        { "Auto-hide on", [](auto c) { return CursorEdits::withAutoHide(c, true); },
            [](auto& c) { c.hideWhenInactive = c.hideOnScroll = true; } },
        { "Hide after", [](auto c) { return CursorEdits::withHideAfter(c, 3.25); },
            [](auto& c) { c.idleHideAfter = c.scrollHideAfter = 3.25; } },
    };
    for (const Case& c : cases) {
        CursorEnhancement expected = cursorEditsUnusual();
        c.expected(expected);
        EXPECT_EQ(c.write(cursorEditsUnusual()), expected) << c.control;
    }
}

TEST(CursorInspectorEdits, chipsSelectByTheCurrentFormOfTheStoredLook)
{
    EXPECT_EQ(selectableCursorLooks().size(), 13);
    EXPECT_EQ(selectableCursorLooks().front(), CursorLook::system);
    EXPECT_EQ(selectableCursorLooks().back(), CursorLook::custom);
    auto selected = [](CursorLook stored) {
        QList<CursorLook> chips;
        for (const CursorLook chip : selectableCursorLooks())
            if (CursorEdits::isChipSelected(chip, stored))
                chips.append(chip);
        return chips;
    };
    const std::pair<CursorLook, QList<CursorLook>> cases[] = {
        { CursorLook::system, { CursorLook::system } },
        { CursorLook::black, { CursorLook::pointer } },
        { CursorLook::triangle, { CursorLook::pointer } },
        { CursorLook::white, { CursorLook::macCursor } },
        { CursorLook::pixel, { CursorLook::handPixel } },
        { CursorLook::hand, { CursorLook::handPointer } },
        { CursorLook::custom, { CursorLook::custom } },
        { CursorLook::brandHand, {} },
        { CursorLook::dragDark, {} },
        { CursorLook::dragLight, {} },
        { CursorLook::dragPixel, {} },
        { CursorLook::drag3d, {} },
    };
    for (const auto& [stored, chips] : cases)
        EXPECT_EQ(selected(stored), chips) << cursorLookName(stored);
    for (const CursorLook chip : selectableCursorLooks())
        EXPECT_EQ(selected(chip), QList<CursorLook> { chip }) << cursorLookName(chip);
}

TEST(CursorInspectorEdits, settingsReadFromAnEmptyObjectShowTheStoredDefaults)
{
    const CursorEnhancement read = CursorEnhancement::fromJson(JsonReader(QJsonObject()));
    EXPECT_TRUE(CursorEdits::isChipSelected(CursorLook::pointer, read.look));
    EXPECT_TRUE(CursorEdits::showsHighlightColor(read));
    EXPECT_TRUE(CursorEdits::autoHideShownOn(read));
    EXPECT_TRUE(CursorEdits::isSwatchSelected(CursorEdits::highlightSwatches().front(), read.clickHighlightColorHex));
    EXPECT_FALSE(CursorEdits::showsCustomImageRow(read));
    EXPECT_TRUE(CursorEdits::isChipSelected(CursorLook::system, CursorEnhancement().look));
}

TEST(CursorInspectorEdits, theCustomChipChoosesAnImageOnlyWithoutOne)
{
    using enum CursorEdits::ChipClick;
    CursorEnhancement cursor;
    cursor.look = CursorLook::pointer;
    EXPECT_EQ(CursorEdits::chipClick(cursor, CursorLook::custom, true), chooseImage);
    EXPECT_EQ(CursorEdits::chipClick(cursor, CursorLook::custom, false), nothing);
    EXPECT_EQ(CursorEdits::chipClick(cursor, CursorLook::ring, false), report);
    cursor.customCursorPath = QString();
    EXPECT_EQ(CursorEdits::chipClick(cursor, CursorLook::custom, true), chooseImage) << "an empty path is no image";
    EXPECT_EQ(CursorEdits::customImageName(cursor), QStringLiteral("No image"));
    cursor.customCursorPath = QStringLiteral("Media/Cursors/R&D-0badf00d.png");
    EXPECT_EQ(CursorEdits::chipClick(cursor, CursorLook::custom, true), report);
    EXPECT_EQ(CursorEdits::chipClick(cursor, CursorLook::custom, false), report);
    EXPECT_EQ(CursorEdits::customImageName(cursor), QStringLiteral("R&D-0badf00d.png"));
    // Choosing the custom look keeps the image from before.
    EXPECT_EQ(CursorEdits::withLook(cursor, CursorLook::custom).customCursorPath, cursor.customCursorPath);
}

TEST(CursorInspectorEdits, swatchesMatchInUpperCase)
{
    const QStringList& swatches = CursorEdits::highlightSwatches();
    ASSERT_EQ(swatches.size(), 6);
    EXPECT_EQ(swatches[2], QStringLiteral("#FF9F0A"));
    auto selected = [&](const QString& stored) {
        QStringList found;
        for (const QString& swatch : swatches)
            if (CursorEdits::isSwatchSelected(swatch, stored))
                found.append(swatch);
        return found;
    };
    EXPECT_EQ(selected(QStringLiteral("#0a84ff")), QStringList { "#0A84FF" });
    EXPECT_EQ(selected(QStringLiteral("#ffffff")), QStringList { "#FFFFFF" });
    EXPECT_TRUE(selected(QStringLiteral("#123456")).isEmpty());
    EXPECT_TRUE(selected(QStringLiteral("#0A84FF80")).isEmpty());
}

TEST(CursorInspectorEdits, rowsShowWhileEitherOfTheirFlagsIsOn)
{
    for (const bool highlight : { false, true })
        for (const bool ring : { false, true }) {
            CursorEnhancement cursor;
            cursor.clickHighlightEnabled = highlight;
            cursor.clickRingEnabled = ring;
            cursor.hideWhenInactive = highlight;
            cursor.hideOnScroll = ring;
            EXPECT_EQ(CursorEdits::showsHighlightColor(cursor), highlight || ring);
            EXPECT_EQ(CursorEdits::autoHideShownOn(cursor), highlight || ring);
        }
}

} // namespace
} // namespace velotrine
