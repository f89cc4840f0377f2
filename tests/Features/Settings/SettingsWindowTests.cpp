// The Settings window's cards: what each control writes (read back through a fresh preferences
// file), what it shows for stored values, and that changes made elsewhere show at once.

#include "Features/Settings/SettingsWindow.h"

#include "AI/Providers/ElevenLabsSettingsStore.h"
#include "App/DesignSystem/Inspector/InspectorSegmentTrack.h"
#include "App/DesignSystem/Inspector/InspectorSegmentedPicker.h"
#include "App/DesignSystem/Inspector/InspectorToggleSwitch.h"
#include "App/DesignSystem/VelotrineMenuPicker.h"
#include "Core/EditorSettingsStore.h"
#include "Core/RecordingSettingsStore.h"
#include "Features/Settings/SettingsCard.h"
#include "Features/Settings/SettingsPathLine.h"
#include "Features/Settings/SettingsWindowFixture.h"
#include "Support/EventLoopWait.h"
#include "Support/WheelTurn.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QSlider>
#include <QSpinBox>
#include <QTest>

#include <gtest/gtest.h>

namespace velotrine {
namespace {

using test::SettingsWindowFixture;

void clickSegment(InspectorSegmentedPicker* picker, int index)
{
    InspectorSegmentTrack* track = picker->track();
    QTest::mouseClick(track, Qt::LeftButton, {}, track->segmentRect(index).center().toPoint());
}

int selectedSegment(InspectorSegmentedPicker* picker)
{
    for (int index = 0; index < int(picker->track()->labels().size()); ++index) {
        if (picker->track()->isSelected(index))
            return index;
    }
    return -1;
}

TEST(SettingsWindow, isTheTwelveCardsInOrder_atItsFixedSize)
{
    SettingsWindowFixture fixture;
    QStringList titles;
    for (const SettingsCard* card : fixture.window->cards())
        titles.append(card->title());
    EXPECT_EQ(titles,
        (QStringList { "Updates", "Projects folder", "Drop folders", "Export folder", "Appearance", "Timeline defaults",
            "Recording defaults", "Editor defaults", "Optimization", "Voice & Captions", "Permissions", "Privacy" }));
    EXPECT_EQ(fixture.window->cards().last()->subtitle(), nullptr) << "Privacy has no subtitle line";
    EXPECT_EQ(fixture.window->size(), QSize(560, 680));
    EXPECT_EQ(fixture.window->minimumSize(), fixture.window->maximumSize());
    EXPECT_EQ(fixture.window->objectName(), QStringLiteral("velotrine-settings"));
    EXPECT_EQ(fixture.window->windowTitle(), QStringLiteral("Settings"));
}

TEST(SettingsWindow, eachControlWritesItsKey_readBackThroughFreshPreferences)
{
    struct Case {
        const char* name;
        std::function<void(SettingsWindowFixture&)> act;
        const char* key;
        std::function<void(const QVariant& stored)> expectStored;
        std::function<void(SettingsWindowFixture&)> expectShown;
    };
    const auto equals
        = [](QVariant expected) { return [expected](const QVariant& stored) { EXPECT_EQ(stored, expected); }; };
    const Case cases[] = {
        { "ripple edits off", [](auto& f) { f.template find<InspectorToggleSwitch>("rippleEdits")->click(); },
            EditorSettingsStore::rippleKey, equals(false),
            [](auto& f) { EXPECT_FALSE(f.template find<InspectorToggleSwitch>("rippleEdits")->isChecked()); } },
        { "snap off", [](auto& f) { f.template find<InspectorToggleSwitch>("snap")->click(); },
            EditorSettingsStore::snapKey, equals(false), {} },
        { "theme follows the system",
            [](auto& f) { clickSegment(f.template find<InspectorSegmentedPicker>("theme"), 0); },
            EditorSettingsStore::appearanceKey, equals(QStringLiteral("system")),
            [](auto& f) { EXPECT_EQ(selectedSegment(f.template find<InspectorSegmentedPicker>("theme")), 0); } },
        { "ghost layers cannot pass 10", [](auto& f) { f.template find<QSpinBox>("ghostLayers")->stepBy(20); },
            EditorSettingsStore::keyframeGhostCountKey, equals(10),
            [](auto& f) {
                EXPECT_EQ(f.template find<QSpinBox>("ghostLayers")->text(), QStringLiteral("Ghost layers: 10"));
            } },
        { "ghost layers cannot pass 1",
            [](auto& f) {
                f.template find<QSpinBox>("ghostLayers")->stepBy(3);
                f.template find<QSpinBox>("ghostLayers")->stepBy(-20);
            },
            EditorSettingsStore::keyframeGhostCountKey, equals(1),
            [](auto& f) {
                EXPECT_EQ(f.template find<QSpinBox>("ghostLayers")->text(), QStringLiteral("Ghost layers: 1"));
            } },
        { "cursor size at its top",
            [](auto& f) { f.template find<QSlider>("cursorSize")->triggerAction(QAbstractSlider::SliderToMaximum); },
            EditorSettingsStore::defaultCursorScaleKey,
            [](const QVariant& stored) { EXPECT_DOUBLE_EQ(stored.toDouble(), 2.5); },
            [](auto& f) { EXPECT_EQ(f.template find<QLabel>("cursorSizePercent")->text(), QStringLiteral("250%")); } },
        { "cursor size at its bottom",
            [](auto& f) { f.template find<QSlider>("cursorSize")->triggerAction(QAbstractSlider::SliderToMinimum); },
            EditorSettingsStore::defaultCursorScaleKey,
            [](const QVariant& stored) { EXPECT_DOUBLE_EQ(stored.toDouble(), 0.6); },
            [](auto& f) { EXPECT_EQ(f.template find<QLabel>("cursorSizePercent")->text(), QStringLiteral("60%")); } },
        { "the device mode",
            [](auto& f) {
                emit f.template find<VelotrineMenuPicker>("captureMode")->picked(int(RecordingMode::iPhoneiPad));
            },
            RecordingSettingsStore::defaultsKey,
            [](const QVariant& stored) {
                EXPECT_TRUE(stored.toByteArray().contains("\"mode\":\"iPhoneiPad\"")) << stored.toByteArray().data();
            },
            [](auto& f) {
                EXPECT_EQ(
                    f.template find<VelotrineMenuPicker>("captureMode")->selectedTitle(), QStringLiteral("Device"));
            } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SettingsWindowFixture fixture;
        fixture.window->show();
        c.act(fixture);
        const UserDefaults fresh(fixture.harness.defaultsPath());
        ASSERT_TRUE(fresh.contains(QString::fromLatin1(c.key)));
        c.expectStored(fresh.value(QString::fromLatin1(c.key)));
        if (c.expectShown)
            c.expectShown(fixture);
    }
}

TEST(SettingsWindow, showingTheCardsWritesNothing)
{
    SettingsWindowFixture fixture;
    fixture.window->show();
    QApplication::processEvents();
    const UserDefaults fresh(fixture.harness.defaultsPath());
    for (const char* key : { EditorSettingsStore::defaultCursorScaleKey, EditorSettingsStore::keyframeGhostCountKey,
             EditorSettingsStore::rippleKey, EditorSettingsStore::proxyMaxEdgeKey, EditorSettingsStore::appearanceKey,
             RecordingSettingsStore::defaultsKey })
        EXPECT_FALSE(fresh.contains(QString::fromLatin1(key))) << key;
    EXPECT_EQ(fixture.find<QLabel>("cursorSizePercent")->text(), QStringLiteral("102%"));
    EXPECT_EQ(fixture.find<QSlider>("cursorSize")->value(), 20) << "the knob at the nearest step";
}

// Scrolling the pane with the wheel over a control nobody picked scrolls the pane and writes
// nothing; the control the user picked takes the wheel and writes its value.
TEST(SettingsWindow, theWheelScrollsThePaneOverAControlUntilItIsPicked)
{
    struct Case {
        const char* name;
        const char* key;
        std::function<QWidget*(SettingsWindowFixture&)> control;
    };
    const Case cases[] = {
        { "cursor size", EditorSettingsStore::defaultCursorScaleKey,
            [](auto& f) -> QWidget* { return f.template find<QSlider>("cursorSize"); } },
        { "ghost layers", EditorSettingsStore::keyframeGhostCountKey,
            [](auto& f) -> QWidget* { return f.template find<QSpinBox>("ghostLayers"); } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SettingsWindowFixture fixture;
        fixture.window->show();
        QApplication::setActiveWindow(fixture.window.get());
        QWidget* control = c.control(fixture);
        QScrollArea* pane = fixture.window->scrollArea();
        pane->ensureWidgetVisible(control, 0, 200);
        QApplication::processEvents();
        QScrollBar* scroll = pane->verticalScrollBar();
        const int top = scroll->value();
        ASSERT_LT(top, scroll->maximum());
        const auto stored
            = [&] { return UserDefaults(fixture.harness.defaultsPath()).contains(QString::fromLatin1(c.key)); };

        test::turnWheelOver(control, -120);
        EXPECT_GT(scroll->value(), top) << "the pane scrolls";
        EXPECT_FALSE(control->hasFocus());
        EXPECT_FALSE(stored()) << "nothing written";

        control->setFocus();
        QApplication::processEvents();
        ASSERT_TRUE(control->hasFocus());
        const int at = scroll->value();
        test::turnWheelOver(control, 120);
        EXPECT_EQ(scroll->value(), at);
        EXPECT_TRUE(stored()) << "the picked control writes its value";
    }
}

TEST(SettingsWindow, aFirstStartShowsTheDefaultPlan)
{
    SettingsWindowFixture fixture;
    EXPECT_EQ(fixture.find<VelotrineMenuPicker>("captureMode")->selectedTitle(), QStringLiteral("Display"));
    for (const char* name : { "microphone", "systemAudio", "clickSounds", "typingSounds" })
        EXPECT_TRUE(fixture.find<InspectorToggleSwitch>(name)->isChecked()) << name;
    EXPECT_FALSE(fixture.find<InspectorToggleSwitch>("includeApp")->isChecked());
    EXPECT_TRUE(fixture.find<QSpinBox>("ghostLayers")->isVisibleTo(fixture.window.get()));
    fixture.find<InspectorToggleSwitch>("keyframeGhost")->click();
    EXPECT_FALSE(fixture.find<QSpinBox>("ghostLayers")->isVisibleTo(fixture.window.get()))
        << "no ghost layers while the guide is off";
}

TEST(SettingsWindow, storedValuesShowAsTheirChoices)
{
    struct Case {
        QVariant appearance;
        int themeSegment;
        int proxyEdge;
        int proxySegment;
        QString proxyCaption;
    };
    const Case cases[] = {
        { QStringLiteral("purple"), 2, 600, 0, QStringLiteral("Lowest RAM — best for long 4K recordings") },
        { QStringLiteral("light"), 1, 900, 1, QStringLiteral("Smooth playback with clearer type") },
        { QStringLiteral("system"), 0, 901, 2, QStringLiteral("Closest to export; uses more memory") },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.proxyEdge);
        SettingsWindowFixture fixture([&](UserDefaults& defaults) {
            defaults.setValue(QString::fromLatin1(EditorSettingsStore::appearanceKey), c.appearance);
            defaults.setValue(QString::fromLatin1(EditorSettingsStore::proxyMaxEdgeKey), c.proxyEdge);
        });
        EXPECT_EQ(selectedSegment(fixture.find<InspectorSegmentedPicker>("theme")), c.themeSegment);
        auto* proxies = fixture.find<InspectorSegmentedPicker>("proxySize");
        EXPECT_EQ(selectedSegment(proxies), c.proxySegment);
        EXPECT_EQ(fixture.find<QLabel>("proxyCaption")->text(), c.proxyCaption);
        // Proxies off: the segments grey out, the caption still follows the stored size.
        fixture.find<InspectorToggleSwitch>("autoProxy")->click();
        EXPECT_FALSE(proxies->isEnabled());
        EXPECT_EQ(fixture.find<QLabel>("proxyCaption")->text(), c.proxyCaption);
    }
}

TEST(SettingsWindow, withoutAnExportFolder_theLineAsksEveryTime_andShowInFileManagerIsOff)
{
    SettingsWindowFixture fixture;
    fixture.window->show();
    EXPECT_EQ(fixture.find<SettingsPathLine>("exportPath")->path(), QStringLiteral("Ask every time"));
    EXPECT_FALSE(fixture.find<QAbstractButton>("revealExport")->isEnabled());

    // Chosen: enabled and shown; "Ask Every Time" turns it off again.
    QTemporaryDir exports;
    fixture.desktop.chosen = exports.path();
    fixture.harness.state->editorSettings().chooseExportFolder();
    EXPECT_EQ(fixture.find<SettingsPathLine>("exportPath")->path(), exports.path());
    EXPECT_TRUE(fixture.find<QAbstractButton>("revealExport")->isEnabled());
    fixture.find<QAbstractButton>("revealExport")->click();
    EXPECT_FALSE(fixture.desktop.revealedItems.isEmpty() && fixture.desktop.revealed.isEmpty())
        << "shown through the desktop, with the path as an argument";
    fixture.find<QAbstractButton>("resetExport")->click();
    EXPECT_EQ(fixture.find<SettingsPathLine>("exportPath")->path(), QStringLiteral("Ask every time"));
    EXPECT_FALSE(fixture.find<QAbstractButton>("revealExport")->isEnabled());
}

TEST(SettingsWindow, changesMadeElsewhereShowAtOnce)
{
    SettingsWindowFixture fixture;
    fixture.window->show();
    AppState& state = *fixture.harness.state;
    state.editorSettings().setSnapEnabled(false);
    EXPECT_FALSE(fixture.find<InspectorToggleSwitch>("snap")->isChecked());
    state.recordingSettings().setIncludeAppInCapture(true); // the record bar's and the menu's road
    EXPECT_TRUE(fixture.find<InspectorToggleSwitch>("includeApp")->isChecked());
    state.recordingSettings().edit([](RecordingConfiguration& plan) { plan.mode = RecordingMode::window; });
    EXPECT_EQ(fixture.find<VelotrineMenuPicker>("captureMode")->selectedTitle(), QStringLiteral("Window"));
    state.editorSettings().setDefaultCursorScale(1.5);
    EXPECT_EQ(fixture.find<QLabel>("cursorSizePercent")->text(), QStringLiteral("150%"));
    state.editorSettings().setDefaultCursorLook(CursorLook::custom);
    EXPECT_EQ(fixture.find<VelotrineMenuPicker>("cursorLook")->selectedTitle(), QString())
        << "a look that is not offered shows an empty label";
    QStringList offered;
    for (const VelotrineMenuPicker::Option& option : fixture.find<VelotrineMenuPicker>("cursorLook")->options())
        offered.append(option.title);
    EXPECT_EQ(offered.size(), 12);
    EXPECT_FALSE(offered.contains(QStringLiteral("Custom")));
}

TEST(SettingsWindow, theKeyCardSavesTheTrimmedKey_andATrailingBreakOrBlanksNeverCount)
{
    SettingsWindowFixture fixture;
    ElevenLabsSettingsStore& voice = fixture.harness.state->elevenLabsSettings();
    auto* draft = fixture.find<QLineEdit>("apiKeyDraft");
    auto* save = fixture.find<QAbstractButton>("saveKey");
    auto* clear = fixture.find<QAbstractButton>("clearKey");
    EXPECT_EQ(draft->echoMode(), QLineEdit::Password);
    EXPECT_EQ(draft->placeholderText(), QStringLiteral("ElevenLabs API key"));
    QTest::keyClicks(draft, QStringLiteral("   "));
    EXPECT_EQ(voice.apiKeyDraft(), QStringLiteral("   ")) << "typing changes the draft";
    EXPECT_FALSE(save->isEnabled()) << "a draft of blanks";
    EXPECT_FALSE(clear->isEnabled()) << "nothing stored";

    voice.setAPIKeyDraft(QStringLiteral("sk_live_123\n")); // pasted with its line break
    ASSERT_TRUE(save->isEnabled());
    save->click();
    ASSERT_TRUE(test::waitUntil([&] { return !voice.isSavingKey() && voice.hasAPIKey(); }));
    EXPECT_EQ(fixture.keychain->items.value(QString::fromLatin1(ElevenLabsSettingsStore::keyAccount)),
        QStringLiteral("sk_live_123"));
    EXPECT_EQ(draft->text(), QStringLiteral("sk_live_123"));
    EXPECT_TRUE(clear->isEnabled());
    emit fixture.find<VelotrineMenuPicker>("transcriptEngine")->picked(int(TranscriptEnginePreference::elevenLabs));
    EXPECT_EQ(
        fixture.find<QLabel>("keyStatus")->text(), QStringLiteral("ElevenLabs key saved · ElevenLabs — uses credits"));

    // A refused write keeps what was typed and what was stored, and says why.
    fixture.keychain->failWrites = QStringLiteral("the collection is locked");
    QTest::keyClicks(draft, QStringLiteral("_new"));
    save->click();
    ASSERT_TRUE(test::waitUntil([&] { return !voice.isSavingKey(); }));
    EXPECT_EQ(draft->text(), QStringLiteral("sk_live_123_new"));
    EXPECT_EQ(fixture.keychain->items.value(QString::fromLatin1(ElevenLabsSettingsStore::keyAccount)),
        QStringLiteral("sk_live_123"));
    EXPECT_EQ(
        fixture.find<QLabel>("keyStatus")->text(), QStringLiteral("Could not save the key: the collection is locked"));

    // Clear removes the item; the draft empties and Clear turns off.
    fixture.keychain->failWrites.clear();
    clear->click();
    ASSERT_TRUE(test::waitUntil([&] { return !voice.isSavingKey() && !voice.hasAPIKey(); }));
    EXPECT_FALSE(fixture.keychain->items.contains(QString::fromLatin1(ElevenLabsSettingsStore::keyAccount)));
    EXPECT_TRUE(draft->text().isEmpty());
    EXPECT_FALSE(clear->isEnabled());
}

TEST(SettingsWindow, aBlankStoredKeyIsNoKey_andAnAutoEngineShowsAsOnDevice)
{
    SettingsWindowFixture f(
        [](UserDefaults& defaults) {
            defaults.setValue(QString::fromLatin1(ElevenLabsSettingsStore::engineKey), QStringLiteral("auto"));
        },
        [](test::FakeKeychain& keychain) {
            keychain.items.insert(QString::fromLatin1(ElevenLabsSettingsStore::keyAccount), QStringLiteral("  \n"));
        });
    f.window->show();
    ASSERT_TRUE(
        test::waitUntil([&] { return f.keychain->reads > 0 && !f.harness.state->elevenLabsSettings().isSavingKey(); }));
    QApplication::processEvents();
    EXPECT_EQ(f.harness.state->elevenLabsSettings().apiKeyDraft(), QStringLiteral("  \n"))
        << "the stored text was read";
    EXPECT_EQ(f.find<VelotrineMenuPicker>("transcriptEngine")->selectedTitle(), QStringLiteral("On-device — free"));
    EXPECT_FALSE(f.find<QAbstractButton>("clearKey")->isEnabled());
}

TEST(SettingsWindow, updatesAndSetupOpenFromTheirCards)
{
    SettingsWindowFixture fixture;
    fixture.find<QAbstractButton>("checkForUpdates")->click();
    EXPECT_EQ(fixture.updateChecks, 1);
    fixture.find<QAbstractButton>("openSetup")->click();
    EXPECT_EQ(fixture.harness.setupPanel->shows, 1);
}

} // namespace
} // namespace velotrine
