// The interaction sounds inspector's shown states and writes, as one table.

#include "Features/Editor/Inspector/ProjectEffects/InteractionSoundsInspectorEdits.h"

#include <gtest/gtest.h>

#include <functional>

namespace velotrine {
namespace {

namespace SoundEdits = InteractionSoundsInspectorEdits;

InteractionSoundSettings soundSettings(bool clicks, ClickSoundStyle click, bool typing, TypingSoundStyle type)
{
    InteractionSoundSettings settings;
    settings.clicksEnabled = clicks;
    settings.clickStyle = click;
    settings.typingEnabled = typing;
    settings.typingStyle = type;
    settings.volume = 0.7;
    settings.preset = InteractionSoundPreset::thock;
    return settings;
}

TEST(InteractionSoundsInspectorEdits, shownStatesFollowTheFlagsAndStyles)
{
    struct Case {
        const char* name;
        InteractionSoundSettings settings;
        bool clicksOn, typingOn, volume;
    } cases[] = {
        { "clicks on, style none", soundSettings(true, ClickSoundStyle::none, true, TypingSoundStyle::normal), false,
            true, true },
        { "clicks off, soft", soundSettings(false, ClickSoundStyle::soft, true, TypingSoundStyle::mobile), false, true,
            true },
        { "both off", soundSettings(false, ClickSoundStyle::cursor, false, TypingSoundStyle::normal), false, false,
            false },
        { "clicks flag with none, typing off",
            soundSettings(true, ClickSoundStyle::none, false, TypingSoundStyle::mechanical), false, false, true },
        { "typing flag with none", soundSettings(false, ClickSoundStyle::mobile, true, TypingSoundStyle::none), false,
            false, true },
        { "both on", soundSettings(true, ClickSoundStyle::cinematic, true, TypingSoundStyle::mechanical), true, true,
            true },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(SoundEdits::clicksShownOn(c.settings), c.clicksOn);
        EXPECT_EQ(SoundEdits::typingShownOn(c.settings), c.typingOn);
        EXPECT_EQ(SoundEdits::showsVolume(c.settings), c.volume);
    }
}

TEST(InteractionSoundsInspectorEdits, writesChangeTheirFieldsAndCarryThePresetAndVolume)
{
    using Edit = std::function<InteractionSoundSettings(const InteractionSoundSettings&)>;
    struct Case {
        const char* name;
        InteractionSoundSettings incoming;
        Edit edit;
        std::function<void(InteractionSoundSettings&)> expected;
    } cases[] = {
        { "clicks on from none", soundSettings(true, ClickSoundStyle::none, false, TypingSoundStyle::normal),
            [](auto& s) { return SoundEdits::withClicks(s, true); },
            [](auto& s) { s.clickStyle = ClickSoundStyle::cursor; } },
        { "clicks on keeps soft", soundSettings(false, ClickSoundStyle::soft, true, TypingSoundStyle::normal),
            [](auto& s) { return SoundEdits::withClicks(s, true); }, [](auto& s) { s.clicksEnabled = true; } },
        { "clicks off keeps the style", soundSettings(true, ClickSoundStyle::mobile, true, TypingSoundStyle::normal),
            [](auto& s) { return SoundEdits::withClicks(s, false); }, [](auto& s) { s.clicksEnabled = false; } },
        { "typing on from none", soundSettings(true, ClickSoundStyle::soft, true, TypingSoundStyle::none),
            [](auto& s) { return SoundEdits::withTyping(s, true); },
            [](auto& s) { s.typingStyle = TypingSoundStyle::normal; } },
        { "typing off keeps mechanical", soundSettings(true, ClickSoundStyle::soft, true, TypingSoundStyle::mechanical),
            [](auto& s) { return SoundEdits::withTyping(s, false); }, [](auto& s) { s.typingEnabled = false; } },
        { "phone tap", soundSettings(true, ClickSoundStyle::cursor, false, TypingSoundStyle::mechanical),
            [](auto& s) { return SoundEdits::withClickStyle(s, ClickSoundStyle::mobile); },
            [](auto& s) { s.clickStyle = ClickSoundStyle::mobile; } },
        { "a click pick sets its flag", soundSettings(false, ClickSoundStyle::cursor, true, TypingSoundStyle::normal),
            [](auto& s) { return SoundEdits::withClickStyle(s, ClickSoundStyle::cinematic); },
            [](auto& s) {
                s.clickStyle = ClickSoundStyle::cinematic;
                s.clicksEnabled = true;
            } },
        { "phone typing", soundSettings(true, ClickSoundStyle::cursor, false, TypingSoundStyle::normal),
            [](auto& s) { return SoundEdits::withTypingStyle(s, TypingSoundStyle::mobile); },
            [](auto& s) {
                s.typingStyle = TypingSoundStyle::mobile;
                s.typingEnabled = true;
            } },
        { "volume", soundSettings(false, ClickSoundStyle::none, true, TypingSoundStyle::normal),
            [](auto& s) { return SoundEdits::withVolume(s, 1.2); }, [](auto& s) { s.volume = 1.2; } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        InteractionSoundSettings expected = c.incoming;
        c.expected(expected);
        const InteractionSoundSettings edited = c.edit(c.incoming);
        EXPECT_EQ(edited, expected);
        EXPECT_EQ(edited.preset, InteractionSoundPreset::thock);
    }
}

TEST(InteractionSoundsInspectorEdits, theMenusListTheStylesWithoutNone)
{
    QStringList clicks;
    for (ClickSoundStyle style : SoundEdits::clickMenuStyles())
        clicks << SoundEdits::title(style);
    EXPECT_EQ(clicks, (QStringList { "Cursor click", "Cinematic", "Soft click", "Phone tap" }));
    QStringList typing;
    for (TypingSoundStyle style : SoundEdits::typingMenuStyles())
        typing << SoundEdits::title(style);
    EXPECT_EQ(typing, (QStringList { "Normal typing", "Mechanical typing", "Phone typing" }));
    EXPECT_EQ(SoundEdits::title(ClickSoundStyle::none), QStringLiteral("Off"));
    EXPECT_EQ(SoundEdits::title(TypingSoundStyle::none), QStringLiteral("Off"));
}

} // namespace
} // namespace velotrine
