#include "Core/Models/RecordingConfiguration.h"
#include "Core/Models/RegionPreset.h"
#include "Core/Utilities/JsonReader.h"
#include "Support/TestSupport.h"

#include <QJsonArray>

#include <gtest/gtest.h>

namespace velotrine {
namespace {

RecordingConfiguration decodeConfiguration(const char* text)
{
    return RecordingConfiguration::fromJson(JsonReader(test::jsonObject(text)));
}

TEST(RecordingConfiguration, anEmptyObjectGivesTheNewPlan)
{
    const RecordingConfiguration plan = decodeConfiguration("{}");
    EXPECT_EQ(plan, RecordingConfiguration {});
    EXPECT_EQ(plan.mode, RecordingMode::window);
    EXPECT_TRUE(plan.captureMicrophone);
    EXPECT_TRUE(plan.captureSystemAudio);
    EXPECT_FALSE(plan.captureWebcam);
    EXPECT_TRUE(plan.clickSounds);
    EXPECT_TRUE(plan.typingSounds);
    EXPECT_EQ(plan.clickSoundStyle, ClickSoundStyle::cursor);
    EXPECT_EQ(plan.typingSoundStyle, TypingSoundStyle::normal);
    EXPECT_EQ(plan.captureQuality, CaptureQuality::balanced);
    EXPECT_FALSE(plan.captureSecondWindow);
    EXPECT_EQ(plan.secondaryCaptureKind, SecondaryCaptureKind::none);
    EXPECT_FALSE(plan.includeAppInCapture);
    EXPECT_FALSE(plan.webcamDeviceUniqueID || plan.interactionSoundPreset || plan.displayID || plan.windowID
        || plan.region || plan.preset || plan.secondaryDisplayID || plan.secondaryRegion || plan.deviceUniqueID);
    // Null stands for a missing key.
    EXPECT_EQ(decodeConfiguration(R"({"mode":null,"captureMicrophone":null,"region":null,"displayID":null})"),
        RecordingConfiguration {});
}

TEST(RecordingConfiguration, soundStylesFollowAnOlderPresetUnlessStoredThemselves)
{
    struct Case {
        const char* json;
        ClickSoundStyle click;
        TypingSoundStyle typing;
    };
    const Case cases[] = {
        { R"({"interactionSoundPreset":"soft"})", ClickSoundStyle::soft, TypingSoundStyle::normal },
        { R"({"interactionSoundPreset":"crisp"})", ClickSoundStyle::cursor, TypingSoundStyle::normal },
        { R"({"interactionSoundPreset":"thock"})", ClickSoundStyle::cinematic, TypingSoundStyle::normal },
        { R"({"interactionSoundPreset":"mechanical"})", ClickSoundStyle::cursor, TypingSoundStyle::mechanical },
        { R"({"interactionSoundPreset":"subtle"})", ClickSoundStyle::soft, TypingSoundStyle::normal },
        { R"({"interactionSoundPreset":"minimal"})", ClickSoundStyle::soft, TypingSoundStyle::normal },
        { R"({"interactionSoundPreset":"modern"})", ClickSoundStyle::cursor, TypingSoundStyle::normal },
        { R"({"interactionSoundPreset":"cinematic"})", ClickSoundStyle::cinematic, TypingSoundStyle::normal },
        { R"({"interactionSoundPreset":"none"})", ClickSoundStyle::none, TypingSoundStyle::none },
        { R"({"interactionSoundPreset":"none","clickSoundStyle":"soft"})", ClickSoundStyle::soft,
            TypingSoundStyle::none },
        { R"({"interactionSoundPreset":"thock","typingSoundStyle":"mobile"})", ClickSoundStyle::cinematic,
            TypingSoundStyle::mobile },
    };
    for (const Case& entry : cases) {
        const RecordingConfiguration plan = decodeConfiguration(entry.json);
        EXPECT_EQ(plan.clickSoundStyle, entry.click) << entry.json;
        EXPECT_EQ(plan.typingSoundStyle, entry.typing) << entry.json;
        EXPECT_TRUE(plan.interactionSoundPreset.has_value());
        EXPECT_FALSE(plan.toJson().contains("interactionSoundPreset"));
    }
}

TEST(RecordingConfiguration, theSecondWindowFlagFollowsTheSecondSlotsKind)
{
    struct Case {
        const char* json;
        SecondaryCaptureKind kind;
        bool secondWindow;
    };
    const Case cases[] = {
        { R"({"captureSecondWindow":true})", SecondaryCaptureKind::window, true },
        { R"({"captureSecondWindow":true,"secondaryCaptureKind":"none"})", SecondaryCaptureKind::none, false },
        { R"({"captureSecondWindow":false,"secondaryCaptureKind":"display"})", SecondaryCaptureKind::display, true },
        { R"({"secondaryCaptureKind":"region"})", SecondaryCaptureKind::region, true },
    };
    for (const Case& entry : cases) {
        const RecordingConfiguration plan = decodeConfiguration(entry.json);
        EXPECT_EQ(plan.secondaryCaptureKind, entry.kind) << entry.json;
        EXPECT_EQ(plan.captureSecondWindow, entry.secondWindow) << entry.json;
    }
    RecordingConfiguration stale;
    stale.captureSecondWindow = true; // the kind says none: the written flag follows the kind
    EXPECT_FALSE(stale.toJson().value("captureSecondWindow").toBool(true));
}

TEST(RecordingConfiguration, aWrongValueAnywhereFailsThePlan)
{
    const char* cases[] = {
        R"({"mode":"screen"})",
        R"({"mode":3})",
        R"({"captureMicrophone":1})",
        R"({"captureQuality":"best"})",
        R"({"clickSoundStyle":"loud"})",
        R"({"interactionSoundPreset":"retro"})",
        R"({"displayID":1.5})",
        R"({"windowID":-1})",
        R"({"windowID":"12"})",
        R"({"secondaryDisplayID":4294967296})",
        R"({"region":{"x":1,"y":2,"width":3}})",
        R"({"region":[1,2,3,4]})",
        R"({"secondaryRegion":{"x":1,"y":2,"width":3,"height":"4"}})",
        R"({"preset":1080})",
        R"({"webcamDeviceUniqueID":true})",
    };
    for (const char* json : cases)
        EXPECT_THROW(decodeConfiguration(json), JsonError) << json;
    EXPECT_EQ(decodeConfiguration(R"({"displayID":4294967295,"windowID":7.0})").displayID, 4294967295u);
    EXPECT_EQ(decodeConfiguration(R"({"displayID":4294967295,"windowID":7.0})").windowID, 7u);
}

TEST(RecordingConfiguration, aWrittenPlanReadsBackAndWritesTheListedKeys)
{
    RecordingConfiguration plan;
    plan.mode = RecordingMode::presetArea;
    plan.captureMicrophone = false;
    plan.captureWebcam = true;
    plan.webcamDeviceUniqueID = QStringLiteral("usb-cam-1");
    plan.clickSounds = false;
    plan.clickSoundStyle = ClickSoundStyle::mobile;
    plan.typingSoundStyle = TypingSoundStyle::mechanical;
    plan.interactionSoundPreset = InteractionSoundPreset::thock;
    plan.displayID = 70;
    plan.windowID = 4194311;
    plan.region = CGRectCodable { 10.5, 20, 1920, 1080 };
    plan.preset = QStringLiteral("1080p");
    plan.captureQuality = CaptureQuality::max;
    plan.applySecondaryCaptureKind(SecondaryCaptureKind::region);
    plan.secondaryDisplayID = 71;
    plan.secondaryRegion = CGRectCodable { -100, 0, 640.25, 480 };
    plan.includeAppInCapture = true;
    plan.deviceUniqueID = QStringLiteral("device-9");

    const QJsonObject written = plan.toJson();
    QStringList keys = written.keys();
    keys.sort();
    QStringList expected { "mode", "captureMicrophone", "captureSystemAudio", "captureWebcam", "webcamDeviceUniqueID",
        "clickSounds", "typingSounds", "clickSoundStyle", "typingSoundStyle", "displayID", "windowID", "region",
        "preset", "captureQuality", "captureSecondWindow", "secondaryCaptureKind", "secondaryDisplayID",
        "secondaryRegion", "deviceUniqueID", "includeAppInCapture" };
    expected.sort();
    EXPECT_EQ(keys, expected);
    EXPECT_EQ(written.value("mode").toString(), "presetArea");
    EXPECT_EQ(written.value("windowID").toInteger(), 4194311);
    EXPECT_EQ(test::compactJson(written.value("region").toObject()), R"({"height":1080,"width":1920,"x":10.5,"y":20})");

    RecordingConfiguration readBack = RecordingConfiguration::fromJson(JsonReader(written));
    RecordingConfiguration expectedBack = plan;
    expectedBack.interactionSoundPreset.reset();
    EXPECT_EQ(readBack, expectedBack);

    // Optionals that hold nothing are left out, never written as null.
    const QJsonObject plain = RecordingConfiguration {}.toJson();
    EXPECT_EQ(plain.size(), 12);
    for (const char* key : { "webcamDeviceUniqueID", "displayID", "windowID", "region", "preset", "secondaryDisplayID",
             "secondaryRegion", "deviceUniqueID", "interactionSoundPreset" })
        EXPECT_FALSE(plain.contains(QLatin1String(key))) << key;
}

TEST(RecordingConfiguration, theModeChangeSwapsMobileSoundsInAndOut)
{
    RecordingConfiguration plan;
    plan.mode = RecordingMode::display;
    plan.clickSoundStyle = ClickSoundStyle::soft;
    plan.setRecordingMode(RecordingMode::iPhoneiPad);
    EXPECT_EQ(plan.clickSoundStyle, ClickSoundStyle::soft);
    EXPECT_EQ(plan.typingSoundStyle, TypingSoundStyle::mobile);
    plan.clickSoundStyle = ClickSoundStyle::mobile;
    plan.setRecordingMode(RecordingMode::display);
    EXPECT_EQ(plan.clickSoundStyle, ClickSoundStyle::cursor);
    EXPECT_EQ(plan.typingSoundStyle, TypingSoundStyle::normal);
    // The same mode again changes nothing, even with the mobile sounds chosen by hand.
    plan.clickSoundStyle = ClickSoundStyle::mobile;
    plan.setRecordingMode(RecordingMode::display);
    EXPECT_EQ(plan.clickSoundStyle, ClickSoundStyle::mobile);
    plan.setRecordingMode(RecordingMode::window); // neither side is the device mode
    EXPECT_EQ(plan.clickSoundStyle, ClickSoundStyle::mobile);
}

TEST(RecordingConfiguration, resetForgetsOnlyWhatBelongsToOneTake)
{
    const std::pair<RecordingMode, RecordingMode> modes[] = {
        { RecordingMode::presetArea, RecordingMode::display },
        { RecordingMode::customArea, RecordingMode::display },
        { RecordingMode::window, RecordingMode::window },
        { RecordingMode::application, RecordingMode::application },
        { RecordingMode::fullScreen, RecordingMode::fullScreen },
        { RecordingMode::iPhoneiPad, RecordingMode::iPhoneiPad },
    };
    for (const auto& [before, after] : modes) {
        RecordingConfiguration plan;
        plan.mode = before;
        plan.displayID = 3;
        plan.windowID = 9;
        plan.region = CGRectCodable { 0, 0, 100, 100 };
        plan.preset = QStringLiteral("4K");
        plan.applySecondaryCaptureKind(SecondaryCaptureKind::region);
        plan.secondaryDisplayID = 4;
        plan.secondaryRegion = CGRectCodable { 1, 1, 50, 50 };
        plan.captureQuality = CaptureQuality::compact;
        plan.resetEphemeralPlan();
        EXPECT_EQ(plan.mode, after);
        EXPECT_EQ(plan.displayID, 3u);
        EXPECT_EQ(plan.windowID, 9u);
        EXPECT_EQ(plan.captureQuality, CaptureQuality::compact);
        EXPECT_FALSE(plan.region || plan.preset || plan.secondaryDisplayID || plan.secondaryRegion);
        EXPECT_FALSE(plan.captureSecondWindow);
        EXPECT_EQ(plan.secondaryCaptureKind, SecondaryCaptureKind::none);
    }
}

TEST(RecordingConfiguration, theSecondSlotsKindKeepsWhatItUses)
{
    struct Case {
        SecondaryCaptureKind kind;
        bool keepsDisplay;
        bool keepsRegion;
    };
    const Case cases[] = {
        { SecondaryCaptureKind::region, true, true },
        { SecondaryCaptureKind::display, true, false },
        { SecondaryCaptureKind::window, false, false },
        { SecondaryCaptureKind::none, false, false },
    };
    for (const Case& entry : cases) {
        RecordingConfiguration plan;
        plan.secondaryDisplayID = 2;
        plan.secondaryRegion = CGRectCodable { 5, 5, 10, 10 };
        plan.applySecondaryCaptureKind(entry.kind);
        EXPECT_EQ(plan.secondaryCaptureKind, entry.kind);
        EXPECT_EQ(plan.captureSecondWindow, entry.kind != SecondaryCaptureKind::none);
        EXPECT_EQ(plan.secondaryDisplayID.has_value(), entry.keepsDisplay);
        EXPECT_EQ(plan.secondaryRegion.has_value(), entry.keepsRegion);
    }
}

TEST(RegionPreset, builtInRowsHaveTheirIdsAndTheFirstLabelWins)
{
    const QList<RegionPreset>& rows = RegionPreset::builtIn();
    ASSERT_EQ(rows.size(), 9);
    QStringList ids;
    for (const RegionPreset& row : rows)
        ids.append(row.id());
    EXPECT_EQ(ids,
        (QStringList { "1920x1080-1080p", "2560x1440-1440p", "3840x2160-4K", "1080x1920-Vertical", "1080x1080-Square",
            "1920x1080-16:9", "1440x1080-4:3", "1080x1080-1:1", "1080x1920-9:16" }));
    EXPECT_NE(rows[0], rows[5]);
    EXPECT_EQ(RegionPreset::named(QStringLiteral("Square"))->id(), "1080x1080-Square");
    EXPECT_FALSE(RegionPreset::named(QStringLiteral("8K")).has_value());
}

} // namespace
} // namespace velotrine
