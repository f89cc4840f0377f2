#include "Core/Models/CursorEnhancement.h"

#include "Core/Utilities/JsonReader.h"
#include "ModelTestSupport.h"

#include <gtest/gtest.h>

namespace velotrine {
namespace {

using test::corrupted;
using test::wrongType;

// What an empty stored object writes back: every default, the look as pointer.
constexpr const char* kCursorDefaultsWritten = R"({"scale":1.32,"smoothing":0.4,"clickRingEnabled":true,
    "clickHighlightEnabled":true,"clickHighlightColorHex":"#0A84FF","hideWhenInactive":true,"idleHideAfter":1.5,
    "hideOnScroll":true,"scrollHideAfter":0.4,"visible":true,"look":"pointer"})";

TEST(CursorEnhancement, roundTrip_readsDefaultsOlderLooksAndRefusesWrongTypes)
{
    test::expectRoundTripsOver<CursorEnhancement>(kCursorDefaultsWritten,
        {
            { R"({})", R"({})" },
            { R"({"look":null,"customCursorPath":null,"unknown":[1]})", R"({})" },
            { R"({"look":"hand"})", R"({"look":"handPointer"})" },
            { R"({"look":"white"})", R"({"look":"macCursor"})" },
            { R"({"look":"black"})", R"({"look":"pointer"})" },
            { R"({"look":"pixel"})", R"({"look":"handPixel"})" },
            { R"({"look":"triangle"})", R"({"look":"pointer"})" },
            { R"({"look":"hand3d"})", R"({"look":"hand3d"})" },
            { R"({"look":"system"})", R"({"look":"system"})" },
            { R"({"look":"custom","customCursorPath":"Assets/cursor.png"})",
                R"({"look":"custom","customCursorPath":"Assets/cursor.png"})" },
            { R"({"scale":-3,"smoothing":7,"idleHideAfter":0,"scrollHideAfter":-1})",
                R"({"scale":-3,"smoothing":7,"idleHideAfter":0,"scrollHideAfter":-1})" },
            { R"({"visible":false,"hideOnScroll":false,"clickRingEnabled":false,"clickHighlightColorHex":"clear"})",
                R"({"visible":false,"hideOnScroll":false,"clickRingEnabled":false,"clickHighlightColorHex":"clear"})" },
            { R"({"look":"Pointer"})", nullptr, corrupted },
            { R"({"look":"arrow"})", nullptr, corrupted },
            { R"({"look":3})", nullptr, wrongType },
            { R"({"scale":"big"})", nullptr, wrongType },
            { R"({"visible":1})", nullptr, wrongType },
            { R"({"clickHighlightColorHex":255})", nullptr, wrongType },
            { R"({"customCursorPath":false})", nullptr, wrongType },
        });
}

TEST(CursorEnhancement, newValueShowsTheCapturedCursorButStoredDefaultIsThePointer)
{
    const CursorEnhancement fresh;
    EXPECT_EQ(fresh.look, CursorLook::system);
    CursorEnhancement decoded = CursorEnhancement::fromJson(JsonReader(QJsonObject()));
    EXPECT_EQ(decoded.look, CursorLook::pointer);
    decoded.look = CursorLook::system;
    EXPECT_EQ(decoded, fresh);
    EXPECT_EQ(fresh.toJson().size(), 11);
}

TEST(CursorLook, displayNamesAndDragLooksFollowTheLookTable)
{
    struct Row {
        CursorLook look;
        const char* name;
        CursorLook dragging;
    };
    const Row rows[] = {
        { CursorLook::pointer, "Pointer", CursorLook::dragDark },
        { CursorLook::windows, "Windows", CursorLook::dragLight },
        { CursorLook::handPointer, "Hand", CursorLook::dragLight },
        { CursorLook::hand, "Hand", CursorLook::dragLight },
        { CursorLook::handPixel, "Pixel Hand", CursorLook::dragPixel },
        { CursorLook::brandPointer2, "Brand 2", CursorLook::brandHand },
        { CursorLook::zephyrcut, "Zephyrcut", CursorLook::zephyrcut },
        { CursorLook::system, "System", CursorLook::system },
        { CursorLook::drag3d, "3D Grab", CursorLook::drag3d },
        { CursorLook::hand3d, "Hand 3D", CursorLook::drag3d },
        { CursorLook::custom, "Custom", CursorLook::custom },
        { CursorLook::triangle, "Pointer", CursorLook::dragDark },
        { CursorLook::white, "White", CursorLook::dragDark },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(enumName(row.look).toStdString());
        EXPECT_EQ(cursorLookDisplayName(row.look), QString::fromUtf8(row.name));
        EXPECT_EQ(lookWhileDragging(row.look), row.dragging);
    }
    EXPECT_EQ(enumCases<CursorLook>().size(), 23u);
}

TEST(CursorEnhancement, equalValuesHashAlikeAndThePathTakesPart)
{
    CursorEnhancement a;
    CursorEnhancement b;
    EXPECT_EQ(qHash(a), qHash(b));
    b.customCursorPath = QString();
    EXPECT_NE(a, b) << "an empty path is not an absent one";
    EXPECT_NE(qHash(a), qHash(b));
}

} // namespace
} // namespace velotrine
