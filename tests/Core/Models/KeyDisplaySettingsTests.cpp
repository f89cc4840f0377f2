#include "Core/Commands/SetKeyDisplayCommand.h"
#include "Core/Models/KeyDisplaySettings.h"
#include "Core/Models/VelotrineProject.h"
#include "Core/Utilities/JsonReader.h"

#include "ModelTestSupport.h"

#include <gtest/gtest.h>

namespace velotrine {
namespace {

using test::wrongType;

constexpr const char* kKeyDisplayDefaultsWritten
    = R"({"visible":true,"holdDuration":1.15,"maxVisible":4,"x":0.5,"y":0.9,
    "fontSize":28,"fontName":".AppleSystemUIFontBold","colorHex":"#FFFFFF","backgroundHex":"#1C1C1E",
    "backgroundOpacity":0.88,"cornerRadius":10,"paddingX":14,"paddingY":8,"chipSpacing":8,"scale":1,
    "showUnmodifiedKeys":false})";

TEST(KeyDisplaySettings, roundTrip_readsDefaultsAsStoredAndRefusesWrongTypes)
{
    test::expectRoundTripsOver<KeyDisplaySettings>(kKeyDisplayDefaultsWritten,
        {
            { R"({})", R"({})" },
            { R"({"visible":null,"maxVisible":null,"fontName":null,"other":"x"})", R"({})" },
            // The scale and the hold come into the ranges an edit accepts; the rest as stored.
            { R"({"maxVisible":0,"scale":-2,"backgroundOpacity":3,"x":1.5})",
                R"({"maxVisible":0,"scale":0.4,"backgroundOpacity":3,"x":1.5})" },
            { R"({"scale":7,"holdDuration":10})", R"({"scale":3,"holdDuration":4})" },
            { R"({"scale":0.4,"holdDuration":0.1})", R"({"scale":0.4,"holdDuration":0.2})" },
            { R"({"maxVisible":7.0})", R"({"maxVisible":7})" },
            { R"({"fontName":"DejaVu Sans","colorHex":"#00000080","showUnmodifiedKeys":true,"holdDuration":0.3})",
                R"({"fontName":"DejaVu Sans","colorHex":"#00000080","showUnmodifiedKeys":true,"holdDuration":0.3})" },
            { R"({"maxVisible":2.5})", nullptr, JsonError::Kind::dataCorrupted },
            { R"({"maxVisible":"4"})", nullptr, wrongType },
            { R"({"visible":"yes"})", nullptr, wrongType },
            { R"({"showUnmodifiedKeys":0})", nullptr, wrongType },
            { R"({"fontSize":"28"})", nullptr, wrongType },
            { R"({"backgroundHex":{}})", nullptr, wrongType },
        });
}

TEST(KeyDisplaySettings, emptyObjectReadsAsANewValue)
{
    const KeyDisplaySettings read = KeyDisplaySettings::fromJson(JsonReader(QJsonObject()));
    EXPECT_EQ(read, KeyDisplaySettings());
    EXPECT_EQ(qHash(read), qHash(KeyDisplaySettings()));
    EXPECT_EQ(read.toJson().size(), 16);
}

TEST(KeyDisplaySettings, aStoredScaleOutOfRange_readsClamped_andTakesAnEdit)
{
    QJsonObject stored = KeyDisplaySettings().toJson();
    stored.insert(QStringLiteral("scale"), 7);
    VelotrineProject project;
    project.keyDisplay = KeyDisplaySettings::fromJson(JsonReader(stored));
    EXPECT_EQ(project.keyDisplay.scale, 3);
    KeyDisplaySettings edited = project.keyDisplay;
    edited.visible = false;
    SetKeyDisplayCommand command(edited);
    EXPECT_NO_THROW(command.validate(project));
    command.execute(project);
    EXPECT_FALSE(project.keyDisplay.visible);
}

} // namespace
} // namespace velotrine
