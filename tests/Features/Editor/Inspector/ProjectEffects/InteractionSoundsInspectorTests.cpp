// The interaction sounds inspector through the test host, as one table of stored settings:
// what the switches, menus and Volume row show, and what each action reports.

#include "Features/Editor/Inspector/ProjectEffects/InteractionSoundsInspector.h"

#include "App/DesignSystem/Inspector/InspectorGroupDivider.h"
#include "App/DesignSystem/Inspector/InspectorSlider.h"
#include "App/DesignSystem/Inspector/InspectorSliderValueField.h"
#include "App/DesignSystem/Inspector/InspectorToggleSwitch.h"
#include "Features/Editor/Inspector/ProjectEffects/EffectInspectorTestHost.h"
#include "Features/Editor/Inspector/ProjectEffects/InteractionStyleMenuButton.h"

#include <QMenu>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <optional>

namespace velotrine {
namespace {

using SoundsHost = test::EffectInspectorTestHost<InteractionSoundsInspectorInputs, InteractionSoundSettings>;
using SoundsCall = SoundsHost::Kind;

struct SoundsInspectorRig {
    explicit SoundsInspectorRig(const InteractionSoundSettings& settings)
        : host(settings,
            [](const InteractionSoundSettings& value, SoundsHost& h) {
                InteractionSoundsInspectorInputs inputs;
                inputs.settings = value;
                inputs.onChange = h.onChange();
                inputs.live = h.live();
                return inputs;
            })
        , inspector(host.inputs())
    {
        host.attach(&inspector);
        inspector.resize(360, 600);
        inspector.show();
        QApplication::processEvents();
    }

    SoundsHost host;
    InteractionSoundsInspector inspector;
};

InteractionSoundSettings storedSounds(bool clicks, ClickSoundStyle click, bool typing, TypingSoundStyle type)
{
    InteractionSoundSettings settings;
    settings.clicksEnabled = clicks;
    settings.clickStyle = click;
    settings.typingEnabled = typing;
    settings.typingStyle = type;
    settings.volume = 0.7;
    settings.preset = InteractionSoundPreset::cinematic;
    return settings;
}

QStringList soundMenuEntries(InteractionStyleMenuButton* button, bool* anyCheckable)
{
    QStringList entries;
    for (QAction* action : button->menu()->actions()) {
        entries << action->text();
        *anyCheckable = *anyCheckable || action->isCheckable();
    }
    return entries;
}

void pickSoundEntry(InteractionStyleMenuButton* button, const QString& title)
{
    for (QAction* action : button->menu()->actions())
        if (action->text() == title) {
            action->trigger();
            return;
        }
    ADD_FAILURE() << "no entry " << title.toStdString();
}

TEST(InteractionSoundsInspector, switchesMenusAndVolumeFollowTheStoredSettings)
{
    using Action = std::function<void(InteractionSoundsInspector&)>;
    struct Case {
        const char* name;
        InteractionSoundSettings stored;
        bool clicksOn, typingOn, volumeShown;
        Action action; // none: only what shows
        std::optional<InteractionSoundSettings> reported;
        const char* clickMenuAfter; // empty: hidden
    } cases[] = {
        { "clicks flag with none: off, no menu; on gives cursor",
            storedSounds(true, ClickSoundStyle::none, true, TypingSoundStyle::normal), false, true, true,
            [](auto& i) { QTest::mouseClick(i.clicksToggle(), Qt::LeftButton); },
            storedSounds(true, ClickSoundStyle::cursor, true, TypingSoundStyle::normal), "Cursor click" },
        { "clicks off with soft: on keeps soft",
            storedSounds(false, ClickSoundStyle::soft, true, TypingSoundStyle::normal), false, true, true,
            [](auto& i) { QTest::mouseClick(i.clicksToggle(), Qt::LeftButton); },
            storedSounds(true, ClickSoundStyle::soft, true, TypingSoundStyle::normal), "Soft click" },
        { "switching clicks off keeps the style",
            storedSounds(true, ClickSoundStyle::mobile, false, TypingSoundStyle::normal), true, false, true,
            [](auto& i) { QTest::mouseClick(i.clicksToggle(), Qt::LeftButton); },
            storedSounds(false, ClickSoundStyle::mobile, false, TypingSoundStyle::normal), "" },
        { "both flags off hide the volume",
            storedSounds(false, ClickSoundStyle::cursor, false, TypingSoundStyle::normal), false, false, false,
            [](auto& i) { QTest::mouseClick(i.typingToggle(), Qt::LeftButton); },
            storedSounds(false, ClickSoundStyle::cursor, true, TypingSoundStyle::normal), "" },
        { "clicks flag with none and typing off still shows the volume",
            storedSounds(true, ClickSoundStyle::none, false, TypingSoundStyle::normal), false, false, true, {},
            std::nullopt, "" },
        { "typing on from none gives normal", storedSounds(true, ClickSoundStyle::cursor, true, TypingSoundStyle::none),
            true, false, true, [](auto& i) { QTest::mouseClick(i.typingToggle(), Qt::LeftButton); },
            storedSounds(true, ClickSoundStyle::cursor, true, TypingSoundStyle::normal), "Cursor click" },
        { "phone tap changes only the click style",
            storedSounds(true, ClickSoundStyle::cursor, false, TypingSoundStyle::mechanical), true, false, true,
            [](auto& i) { pickSoundEntry(i.clickMenu(), QStringLiteral("Phone tap")); },
            storedSounds(true, ClickSoundStyle::mobile, false, TypingSoundStyle::mechanical), "Phone tap" },
        { "a typing pick", storedSounds(false, ClickSoundStyle::soft, true, TypingSoundStyle::normal), false, true,
            true, [](auto& i) { pickSoundEntry(i.typingMenu(), QStringLiteral("Mechanical typing")); },
            storedSounds(false, ClickSoundStyle::soft, true, TypingSoundStyle::mechanical), "" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SoundsInspectorRig rig(c.stored);
        InteractionSoundsInspector& inspector = rig.inspector;
        EXPECT_EQ(inspector.clicksToggle()->isChecked(), c.clicksOn);
        EXPECT_EQ(inspector.clickMenu()->isVisible(), c.clicksOn);
        EXPECT_EQ(inspector.typingToggle()->isChecked(), c.typingOn);
        EXPECT_EQ(inspector.typingMenu()->isVisible(), c.typingOn);
        EXPECT_EQ(inspector.volume()->isVisible(), c.volumeShown);
        EXPECT_EQ(inspector.volumeDivider()->isVisible(), c.volumeShown);
        if (!c.action) {
            EXPECT_TRUE(rig.host.calls.isEmpty());
            continue;
        }
        c.action(inspector);
        ASSERT_EQ(rig.host.calls.size(), 1);
        EXPECT_EQ(rig.host.calls.first().kind, SoundsCall::change);
        EXPECT_EQ(rig.host.value(), *c.reported) << "preset and volume carried";
        const QString menu = QString::fromUtf8(c.clickMenuAfter);
        EXPECT_EQ(inspector.clickMenu()->isVisible(), !menu.isEmpty());
        if (!menu.isEmpty()) {
            EXPECT_EQ(inspector.clickMenu()->title(), menu);
        }
        EXPECT_EQ(inspector.volume()->isVisible(), c.reported->clicksEnabled || c.reported->typingEnabled);
        EXPECT_DOUBLE_EQ(inspector.volume()->value(), 0.7) << "the volume keeps its value while hidden";
    }
}

TEST(InteractionSoundsInspector, menusListTheStylesWithoutMarksAndTheVolumeReadsPerCent)
{
    InteractionSoundSettings settings = storedSounds(true, ClickSoundStyle::cinematic, true, TypingSoundStyle::mobile);
    settings.volume = 0.45;
    SoundsInspectorRig rig(settings);
    InteractionSoundsInspector& inspector = rig.inspector;
    bool checkable = false;
    EXPECT_EQ(soundMenuEntries(inspector.clickMenu(), &checkable),
        (QStringList { "Cursor click", "Cinematic", "Soft click", "Phone tap" }));
    EXPECT_EQ(soundMenuEntries(inspector.typingMenu(), &checkable),
        (QStringList { "Normal typing", "Mechanical typing", "Phone typing" }));
    EXPECT_FALSE(checkable) << "the current style carries no mark";
    EXPECT_EQ(inspector.clickMenu()->title(), QStringLiteral("Cinematic"));
    EXPECT_EQ(inspector.typingMenu()->title(), QStringLiteral("Phone typing"));
    for (InteractionStyleMenuButton* menu : { inspector.clickMenu(), inspector.typingMenu() }) {
        EXPECT_EQ(menu->sizePolicy().horizontalPolicy(), QSizePolicy::Fixed);
        EXPECT_EQ(menu->width(), menu->sizeHint().width()) << "kept at its ideal width, the title whole";
        EXPECT_GT(menu->sizeHint().width(),
            QFontMetrics(InteractionStyleMenuButton::titleFont()).horizontalAdvance(menu->title()) + 20);
    }
    EXPECT_EQ(inspector.typingRow()->toolTip(), QStringLiteral("Keys must be captured while recording."));
    EXPECT_EQ(inspector.volume()->valueField()->text(), QStringLiteral("45%"));

    test::dragEffectSliderKnob(inspector.volume()->track(), 200, 4);
    EXPECT_EQ(inspector.volume()->valueField()->text(), QStringLiteral("120%"));
    EXPECT_DOUBLE_EQ(rig.host.value().volume, 1.2);
    EXPECT_EQ(rig.host.count(SoundsCall::commit), 1);
    EXPECT_EQ(rig.host.value().preset, InteractionSoundPreset::cinematic);
    EXPECT_EQ(rig.host.value().clickStyle, ClickSoundStyle::cinematic);
}

} // namespace
} // namespace velotrine
