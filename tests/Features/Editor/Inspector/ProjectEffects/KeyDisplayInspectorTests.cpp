// The key display inspector through the test host: what a project without settings shows,
// one changed field per report, values outside the ranges, and the chip stepper.

#include "Features/Editor/Inspector/ProjectEffects/KeyDisplayInspector.h"

#include "App/DesignSystem/Inspector/InspectorSlider.h"
#include "App/DesignSystem/Inspector/InspectorSliderTrack.h"
#include "App/DesignSystem/Inspector/InspectorSliderValueField.h"
#include "App/DesignSystem/Inspector/InspectorStepper.h"
#include "App/DesignSystem/Inspector/InspectorToggleRow.h"
#include "App/DesignSystem/Inspector/InspectorToggleSwitch.h"
#include "App/DesignSystem/Inspector/InspectorValuePill.h"
#include "Core/Utilities/JsonReader.h"
#include "Features/Editor/Inspector/ProjectEffects/EffectInspectorTestHost.h"
#include "Features/Editor/Style/InAppColorSelector.h"

#include <QAbstractButton>
#include <QJsonObject>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>

namespace velotrine {
namespace {

using KeyHost = test::EffectInspectorTestHost<KeyDisplayInspectorInputs, KeyDisplaySettings>;
using KeyCall = KeyHost::Kind;

struct KeyDisplayInspectorRig {
    explicit KeyDisplayInspectorRig(const KeyDisplaySettings& settings)
        : host(settings,
            [](const KeyDisplaySettings& value, KeyHost& h) {
                KeyDisplayInspectorInputs inputs;
                inputs.settings = value;
                inputs.onChange = h.onChange();
                inputs.live = h.live();
                return inputs;
            })
        , inspector(host.inputs())
    {
        host.attach(&inspector);
        inspector.resize(360, 1400);
        inspector.show();
        QApplication::processEvents();
    }

    KeyHost host;
    KeyDisplayInspector inspector;
};

// What the project reader gives a key display whose every key is missing.
KeyDisplaySettings keyDisplayFromEmptyJson() { return KeyDisplaySettings::fromJson(JsonReader(QJsonObject())); }

QString keyShown(KeyDisplayInspector& inspector, const char* title)
{
    InspectorSlider* slider = inspector.slider(QString::fromUtf8(title));
    return slider ? slider->valueField()->text() : QStringLiteral("<no slider>");
}

void typeIntoKeySlider(KeyDisplayInspector& inspector, const char* title, const QString& text)
{
    InspectorSliderValueField* field = inspector.slider(QString::fromUtf8(title))->valueField();
    field->setText(text);
    field->commitDraft();
}

// Names every field that differs.
QStringList keyDisplayDifferences(const KeyDisplaySettings& a, const KeyDisplaySettings& b)
{
    QStringList fields;
    const auto note = [&](const char* name, bool same) {
        if (!same)
            fields << QString::fromUtf8(name);
    };
    note("visible", a.visible == b.visible);
    note("holdDuration", a.holdDuration == b.holdDuration);
    note("maxVisible", a.maxVisible == b.maxVisible);
    note("x", a.x == b.x);
    note("y", a.y == b.y);
    note("fontSize", a.fontSize == b.fontSize);
    note("fontName", a.fontName == b.fontName);
    note("colorHex", a.colorHex == b.colorHex);
    note("backgroundHex", a.backgroundHex == b.backgroundHex);
    note("backgroundOpacity", a.backgroundOpacity == b.backgroundOpacity);
    note("cornerRadius", a.cornerRadius == b.cornerRadius);
    note("paddingX", a.paddingX == b.paddingX);
    note("paddingY", a.paddingY == b.paddingY);
    note("chipSpacing", a.chipSpacing == b.chipSpacing);
    note("scale", a.scale == b.scale);
    note("showUnmodifiedKeys", a.showUnmodifiedKeys == b.showUnmodifiedKeys);
    return fields;
}

TEST(KeyDisplayInspector, aProjectWithoutSettingsShowsTheModelDefaults)
{
    KeyDisplayInspectorRig rig(keyDisplayFromEmptyJson());
    KeyDisplayInspector& inspector = rig.inspector;
    ASSERT_EQ(inspector.accordions().size(), 1);
    EXPECT_EQ(inspector.accordions().first()->title(), QStringLiteral("Shortcut keys"));
    EXPECT_TRUE(inspector.visibleToggle()->isOn());
    EXPECT_FALSE(inspector.unmodifiedToggle()->isOn());
    EXPECT_EQ(keyShown(inspector, "Size"), QStringLiteral("100%"));
    EXPECT_EQ(keyShown(inspector, "Hold"), QStringLiteral("1.1s"));
    EXPECT_EQ(inspector.maxChipsPill()->text(), QStringLiteral("4"));
    EXPECT_EQ(keyShown(inspector, "Bg opacity"), QStringLiteral("88%"));
    EXPECT_EQ(keyShown(inspector, "Font"), QStringLiteral("28"));
    EXPECT_EQ(keyShown(inspector, "Radius"), QStringLiteral("10"));
    EXPECT_EQ(keyShown(inspector, "X"), QStringLiteral("0.50"));
    EXPECT_EQ(keyShown(inspector, "Y"), QStringLiteral("0.90"));
    EXPECT_EQ(inspector.textColor()->hex(), QStringLiteral("#FFFFFF"));
    EXPECT_EQ(inspector.backgroundColor()->hex(), QStringLiteral("#1C1C1E"));
    EXPECT_TRUE(rig.host.calls.isEmpty());

    // The quick swatches, in order, store their strings unchanged.
    rig.host.echo = false;
    QStringList swatches;
    for (QAbstractButton* swatch : inspector.backgroundColor()->quickSwatches()) {
        swatch->click();
        swatches << rig.host.calls.last().value.backgroundHex;
    }
    EXPECT_EQ(swatches, (QStringList { "#00000000", "#000000", "#8E8E93", "#FFFFFF" }));
}

TEST(KeyDisplayInspector, everyControlReportsExactlyItsOwnFieldAndCarriesTheRest)
{
    KeyDisplaySettings settings;
    settings.fontName = QStringLiteral("DejaVu Sans");
    settings.paddingX = 3;
    settings.paddingY = 5;
    settings.chipSpacing = 11;
    KeyDisplayInspectorRig rig(settings);
    KeyDisplayInspector& inspector = rig.inspector;
    rig.host.echo = false; // every report against the same incoming settings
    struct Case {
        const char* field;
        std::function<void()> edit;
    } cases[] = {
        { "visible", [&] { QTest::mouseClick(inspector.visibleToggle()->toggle(), Qt::LeftButton); } },
        { "showUnmodifiedKeys", [&] { QTest::mouseClick(inspector.unmodifiedToggle()->toggle(), Qt::LeftButton); } },
        { "scale", [&] { typeIntoKeySlider(inspector, "Size", QStringLiteral("150")); } },
        { "holdDuration", [&] { typeIntoKeySlider(inspector, "Hold", QStringLiteral("2,5")); } },
        { "backgroundOpacity", [&] { typeIntoKeySlider(inspector, "Bg opacity", QStringLiteral("50")); } },
        { "fontSize", [&] { typeIntoKeySlider(inspector, "Font", QStringLiteral("40")); } },
        { "cornerRadius", [&] { typeIntoKeySlider(inspector, "Radius", QStringLiteral("3")); } },
        { "x", [&] { typeIntoKeySlider(inspector, "X", QStringLiteral("0.2")); } },
        { "y", [&] { typeIntoKeySlider(inspector, "Y", QStringLiteral("0.3")); } },
        { "colorHex", [&] { inspector.textColor()->quickSwatches().at(1)->click(); } },
        { "backgroundHex", [&] { inspector.backgroundColor()->quickSwatches().at(0)->click(); } },
        { "maxVisible",
            [&] {
                QKeyEvent up(QEvent::KeyPress, Qt::Key_Up, Qt::NoModifier);
                QCoreApplication::sendEvent(inspector.maxChipsStepper(), &up);
            } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.field);
        const qsizetype before = rig.host.calls.size();
        c.edit();
        ASSERT_EQ(rig.host.calls.size(), before + 1);
        EXPECT_EQ(rig.host.calls.last().kind, KeyCall::change);
        EXPECT_EQ(keyDisplayDifferences(rig.host.calls.last().value, settings), QStringList { c.field });
    }
    EXPECT_DOUBLE_EQ(rig.host.calls[2].value.scale, 1.5) << "150 typed into Size";
    EXPECT_DOUBLE_EQ(rig.host.calls[3].value.holdDuration, 2.5) << "a comma is a decimal point";
    EXPECT_EQ(rig.host.calls[9].value.colorHex, QStringLiteral("#000000")) << "stored as the selector gives it";
    EXPECT_EQ(rig.host.calls[10].value.backgroundHex, QStringLiteral("#00000000"));
    EXPECT_EQ(rig.host.calls[11].value.maxVisible, 5);
}

TEST(KeyDisplayInspector, aSliderDragIsLiveStepsOfItsFieldAndOneCommit)
{
    KeyDisplayInspectorRig rig(KeyDisplaySettings {});
    test::dragEffectSliderKnob(rig.inspector.slider(QStringLiteral("Font"))->track(), 8, 4);
    ASSERT_EQ(rig.host.count(KeyCall::live), 8);
    EXPECT_EQ(rig.host.count(KeyCall::commit), 1);
    double previous = 28;
    for (const KeyHost::Call& call : rig.host.calls) {
        if (call.kind != KeyCall::live)
            continue;
        EXPECT_EQ(keyDisplayDifferences(call.value, KeyDisplaySettings {}), QStringList { "fontSize" });
        EXPECT_GT(call.value.fontSize, previous);
        previous = call.value.fontSize;
    }
    EXPECT_EQ(rig.host.last(KeyCall::commit)->before, KeyDisplaySettings {});
}

TEST(KeyDisplayInspector, storedValuesOutsideTheRangesShowAtTheirEndsAndStayStored)
{
    KeyDisplaySettings settings;
    settings.x = 0.99;
    settings.maxVisible = 9;
    settings.visible = false;
    settings.scale = 5;
    KeyDisplayInspectorRig rig(settings);
    KeyDisplayInspector& inspector = rig.inspector;
    EXPECT_EQ(keyShown(inspector, "X"), QStringLiteral("0.95"));
    EXPECT_EQ(keyShown(inspector, "Size"), QStringLiteral("220%"));
    EXPECT_EQ(inspector.maxChipsPill()->text(), QStringLiteral("9"));
    EXPECT_TRUE(rig.host.calls.isEmpty()) << "nothing is rewritten by showing it";
    EXPECT_FALSE(inspector.maxChipsStepper()->canStep(1)) << "up is closed at 6 or more";

    // Turning the display off hides no row, and the rows still report.
    for (const char* title : { "Size", "Hold", "Bg opacity", "Font", "Radius", "X", "Y" })
        EXPECT_TRUE(inspector.slider(QString::fromUtf8(title))->isVisible()) << title;
    EXPECT_TRUE(inspector.maxChipsStepper()->isVisible());
    EXPECT_TRUE(inspector.textColor()->isVisible());
    EXPECT_TRUE(inspector.unmodifiedToggle()->isVisible());

    QKeyEvent up(QEvent::KeyPress, Qt::Key_Up, Qt::NoModifier);
    QCoreApplication::sendEvent(inspector.maxChipsStepper(), &up);
    EXPECT_TRUE(rig.host.calls.isEmpty());
    QTest::mousePress(inspector.maxChipsStepper(), Qt::LeftButton, {},
        QPoint(inspector.maxChipsStepper()->width() / 2, inspector.maxChipsStepper()->height() - 3));
    QTest::mouseRelease(inspector.maxChipsStepper(), Qt::LeftButton, {},
        QPoint(inspector.maxChipsStepper()->width() / 2, inspector.maxChipsStepper()->height() - 3));
    EXPECT_EQ(rig.host.value().maxVisible, 6) << "down from 9 gives 6";
    EXPECT_EQ(rig.host.count(KeyCall::live), 1);
    EXPECT_EQ(rig.host.count(KeyCall::commit), 1) << "one press, one undo step";
    EXPECT_EQ(inspector.maxChipsPill()->text(), QStringLiteral("6"));
    EXPECT_EQ(rig.host.value().x, 0.99);
    EXPECT_EQ(rig.host.value().scale, 5) << "no write clamps";
}

} // namespace
} // namespace velotrine
