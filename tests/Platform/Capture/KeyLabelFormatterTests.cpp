#include "Platform/Capture/KeyLabelFormatter.h"

#include <xkbcommon/xkbcommon-keysyms.h>

#include <gtest/gtest.h>

namespace velotrine {
namespace {

using KeyLabelFormatter::isClipboardShortcut;
using KeyLabelFormatter::label;
using M = KeyModifier;

std::string text(const std::optional<QString>& value) { return value ? value->toStdString() : std::string("(none)"); }

TEST(KeyLabelFormatter, labelsShortcutsAndNamedKeysButNotPlainTyping)
{
    struct Case {
        std::uint32_t keysym;
        KeyModifiers modifiers;
        std::optional<QString> characters;
        const char* expected; // nullptr: no label
    };
    const Case cases[] = {
        { XKB_KEY_c, M::super, QStringLiteral("c"), "⌘C" },
        { XKB_KEY_c, M::control, QStringLiteral("c"), "⌃C" },
        { XKB_KEY_k, M::control | M::alt | M::shift | M::super, QStringLiteral("k"), "⌃⌥⇧⌘K" },
        { XKB_KEY_Tab, M::shift, QStringLiteral("\t"), "⇧⇥" },
        { XKB_KEY_ISO_Left_Tab, M::shift, std::nullopt, "⇧⇥" },
        { XKB_KEY_a, M::alt, QStringLiteral("a"), "⌥A" },
        { XKB_KEY_space, {}, QStringLiteral(" "), "Space" },
        { XKB_KEY_F5, {}, std::nullopt, "F5" },
        { XKB_KEY_Return, {}, QStringLiteral("\r"), "↩" },
        { XKB_KEY_Escape, M::control, std::nullopt, "⌃Esc" },
        { XKB_KEY_a, {}, QStringLiteral("a"), nullptr },
        { XKB_KEY_a, M::shift, QStringLiteral("a"), nullptr },
        { XKB_KEY_a, M::function, QStringLiteral("a"), "A" },
        // No usable characters: the US table decides, "?" for a key outside it.
        { XKB_KEY_grave, M::super, std::nullopt, "⌘?" },
        { XKB_KEY_bracketleft, M::control, std::nullopt, "⌃[" },
        { XKB_KEY_grave, {}, std::nullopt, nullptr },
        // The first non-blank character counts, when it is ASCII.
        { XKB_KEY_x, M::control, QStringLiteral("  x\n"), "⌃X" },
        { XKB_KEY_grave, M::control, QStringLiteral("`"), "⌃`" },
        { XKB_KEY_udiaeresis, M::control, QStringLiteral("ü"), "⌃?" },
        { XKB_KEY_udiaeresis, {}, QStringLiteral("ü"), nullptr },
        { XKB_KEY_c, M::control, QStringLiteral("   "), "⌃C" },
    };
    for (const Case& c : cases) {
        const auto result = label(c.keysym, c.modifiers, c.characters);
        const std::optional<QString> expected
            = c.expected ? std::optional<QString>(QString::fromUtf8(c.expected)) : std::nullopt;
        EXPECT_EQ(result, expected) << "keysym 0x" << std::hex << c.keysym << ": " << text(result);
    }
}

TEST(KeyLabelFormatter, autoRepeatedPressHasNoLabelThroughThePressForm)
{
    KeyPress press { XKB_KEY_c, M::control, QStringLiteral("c"), false };
    EXPECT_EQ(label(press), QStringLiteral("⌃C"));
    press.isAutoRepeat = true;
    EXPECT_FALSE(label(press));
}

TEST(KeyLabelFormatter, showUnmodifiedAlsoLabelsPlainCharacters)
{
    EXPECT_EQ(label(XKB_KEY_a, {}, QStringLiteral("a"), true), QStringLiteral("A"));
    EXPECT_EQ(label(XKB_KEY_a, M::shift, std::nullopt, true), QStringLiteral("⇧A"));
    EXPECT_FALSE(label(XKB_KEY_grave, {}, std::nullopt, true));
}

TEST(KeyLabelFormatter, clipboardShortcutIsControlWithCopyCutOrPaste)
{
    struct Case {
        std::optional<QString> label;
        bool expected;
    };
    const Case cases[] = {
        { QStringLiteral("⌃C"), true },
        { QStringLiteral("⌃⇧V"), true },
        { QStringLiteral("⌃ x"), true },
        { QStringLiteral("⌃⌥C"), false },
        { QStringLiteral("⌃⌘V"), false },
        { QStringLiteral("⌃A"), false },
        { QStringLiteral("⌘C"), false },
        { QStringLiteral("C"), false },
        { QStringLiteral(""), false },
        { std::nullopt, false },
    };
    for (const Case& c : cases)
        EXPECT_EQ(isClipboardShortcut(c.label), c.expected) << text(c.label);
}

TEST(KeyLabelFormatter, altGrAndLocksAreNeverModifiersButAreModifierKeys)
{
    using KeyLabelFormatter::isModifierKeysym;
    using KeyLabelFormatter::modifierOfKeysym;
    EXPECT_EQ(modifierOfKeysym(XKB_KEY_Control_R), M::control);
    EXPECT_EQ(modifierOfKeysym(XKB_KEY_Meta_L), M::alt);
    EXPECT_EQ(modifierOfKeysym(XKB_KEY_Super_L), M::super);
    EXPECT_EQ(modifierOfKeysym(XKB_KEY_Shift_R), M::shift);
    for (const std::uint32_t keysym :
        { XKB_KEY_ISO_Level3_Shift, XKB_KEY_Mode_switch, XKB_KEY_Caps_Lock, XKB_KEY_Num_Lock }) {
        EXPECT_FALSE(modifierOfKeysym(keysym)) << std::hex << keysym;
        EXPECT_TRUE(isModifierKeysym(keysym)) << std::hex << keysym;
    }
    EXPECT_TRUE(isModifierKeysym(XKB_KEY_Alt_L));
    EXPECT_FALSE(isModifierKeysym(XKB_KEY_a));
    EXPECT_FALSE(isModifierKeysym(XKB_KEY_Return));
}

} // namespace
} // namespace velotrine
