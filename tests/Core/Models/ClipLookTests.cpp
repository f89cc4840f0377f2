#include "Core/Models/ClipLook.h"
#include "Core/Models/TransitionRef.h"

#include "ModelTestSupport.h"

#include <gtest/gtest.h>

namespace velotrine {
namespace {

TEST(ClipLook, roundTripsWithAllSevenKeysAlwaysWritten)
{
    test::expectRoundTrips<ClipLook>({
        { "{}", R"({"brightness":0,"contrast":0,"saturation":0,"warmth":0,"vignette":0,"blur":0,"fisheye":0})" },
        { R"({"brightness":-2,"blur":null,"fisheye":3,"grain":1})",
            R"({"brightness":-2,"contrast":0,"saturation":0,"warmth":0,"vignette":0,"blur":0,"fisheye":3})" },
        { R"({"brightness":0.1,"contrast":0.2,"saturation":-1,"warmth":0.4,"vignette":0.5,"blur":0.6,"fisheye":0.7})",
            R"({"brightness":0.1,"contrast":0.2,"saturation":-1,"warmth":0.4,"vignette":0.5,"blur":0.6,"fisheye":0.7})" },
        { R"({"warmth":"hot"})", nullptr },
        { R"({"fisheye":true})", nullptr },
    });
}

TEST(ClipLook, isIdentityUsesMagnitudeForTonesButNotForStrengths)
{
    const std::pair<ClipLook, bool> cases[] = {
        { {}, true },
        { { .brightness = 0.0039 }, true },
        { { .brightness = -0.004 }, false },
        { { .warmth = 0.004 }, false },
        { { .vignette = -0.5 }, true },
        { { .blur = 0.01 }, true },
        { { .blur = 0.0101 }, false },
        { { .fisheye = 0.02 }, false },
    };
    for (const auto& [look, neutral] : cases)
        EXPECT_EQ(look.isIdentity(), neutral) << test::writtenJson(look);
}

constexpr const char* kTransition
    = R"({"id":"6f1c2b8e-0d4a-4c8e-9b1e-2a3b4c5d6e7f","betweenClipA":"11111111-2222-3333-4444-555555555555",)"
      R"("betweenClipB":"AAAAAAAA-BBBB-CCCC-DDDD-EEEEEEEEEEEE","style":"zoom","duration":{"value":3,"timescale":2}})";

TEST(TransitionRef, roundTripsAndRequiresEveryKey)
{
    test::expectRoundTrips<TransitionRef>({
        { kTransition,
            R"({"id":"6F1C2B8E-0D4A-4C8E-9B1E-2A3B4C5D6E7F","betweenClipA":"11111111-2222-3333-4444-555555555555",)"
            R"("betweenClipB":"AAAAAAAA-BBBB-CCCC-DDDD-EEEEEEEEEEEE","style":"zoom","duration":{"seconds":1.5}})" },
        { R"({"id":"6F1C2B8E-0D4A-4C8E-9B1E-2A3B4C5D6E7F","betweenClipA":"11111111-2222-3333-4444-555555555555",)"
          R"("betweenClipB":"AAAAAAAA-BBBB-CCCC-DDDD-EEEEEEEEEEEE","style":"dissolve"})",
            nullptr },
        { R"({"id":"6F1C2B8E-0D4A-4C8E-9B1E-2A3B4C5D6E7F","betweenClipA":"11111111-2222-3333-4444-555555555555",)"
          R"("betweenClipB":"AAAAAAAA-BBBB-CCCC-DDDD-EEEEEEEEEEEE","style":"Dissolve","duration":{"seconds":1}})",
            nullptr },
        { R"({"id":"6F1C2B8E-0D4A-4C8E-9B1E-2A3B4C5D6E7F","betweenClipA":"11111111-2222-3333-4444-555555555555",)"
          R"("betweenClipB":"AAAAAAAA-BBBB-CCCC-DDDD-EEEEEEEEEEEE","style":"crossfade","duration":{"seconds":1}})",
            nullptr },
        { R"({"id":"{6F1C2B8E-0D4A-4C8E-9B1E-2A3B4C5D6E7F}","betweenClipA":"11111111-2222-3333-4444-555555555555",)"
          R"("betweenClipB":"AAAAAAAA-BBBB-CCCC-DDDD-EEEEEEEEEEEE","style":"fade","duration":{"seconds":1}})",
            nullptr },
        { R"({"id":"6F1C2B8E-0D4A-4C8E-9B1E-2A3B4C5D6E7F","betweenClipA":null,)"
          R"("betweenClipB":"AAAAAAAA-BBBB-CCCC-DDDD-EEEEEEEEEEEE","style":"fade","duration":{"seconds":1}})",
            nullptr },
        { R"({"id":"6F1C2B8E-0D4A-4C8E-9B1E-2A3B4C5D6E7F","betweenClipA":"11111111-2222-3333-4444-555555555555",)"
          R"("betweenClipB":"AAAAAAAA-BBBB-CCCC-DDDD-EEEEEEEEEEEE","style":"fade","duration":{"value":1,"timescale":0}})",
            nullptr },
    });
}

TEST(TransitionRef, durationTakesPartInEqualityAndStylesHaveTheirMenuWords)
{
    const TransitionRef first = test::readRecord<TransitionRef>(kTransition);
    TransitionRef longer = first;
    longer.duration = MediaTime(1.0);
    EXPECT_NE(first, longer);
    EXPECT_EQ(enumCases<TransitionRef::Style>().size(), 14u);
    EXPECT_EQ(displayName(TransitionRef::Style::zoom), QStringLiteral("Punch"));
    EXPECT_EQ(menuGroup(TransitionRef::Style::slide), QStringLiteral("Swipe"));
    EXPECT_EQ(menuGroup(TransitionRef::Style::twist), QStringLiteral("Lens"));
    EXPECT_TRUE(menuGroup(TransitionRef::Style::none).isEmpty());
}

} // namespace
} // namespace velotrine
