#include "Core/Models/InteractionSoundSettings.h"

#include "ModelTestSupport.h"

#include <gtest/gtest.h>

namespace velotrine {
namespace {

using test::corrupted;
using test::wrongType;

constexpr const char* kSoundDefaultsWritten
    = R"({"clickStyle":"cursor","typingStyle":"normal","clicksEnabled":true,"typingEnabled":true,"volume":0.45})";

TEST(InteractionSoundSettings, roundTrip_derivesStylesFromOlderPresetsAndNeverWritesThem)
{
    // Rows with a preset are not stable: the written form has lost the preset.
    test::expectRoundTripsOver<InteractionSoundSettings>(kSoundDefaultsWritten,
        {
            { R"({})", R"({})" },
            { R"({"preset":null,"clickStyle":null,"volume":null})", R"({})" },
            { R"({"preset":"mechanical"})", R"({"typingStyle":"mechanical"})", {}, false },
            { R"({"preset":"soft"})", R"({"clickStyle":"soft"})", {}, false },
            { R"({"preset":"crisp"})", R"({})", {}, false },
            { R"({"preset":"thock"})", R"({"clickStyle":"cinematic"})", {}, false },
            { R"({"preset":"subtle"})", R"({"clickStyle":"soft"})", {}, false },
            { R"({"preset":"minimal"})", R"({"clickStyle":"soft"})", {}, false },
            { R"({"preset":"modern"})", R"({})", {}, false },
            { R"({"preset":"cinematic"})", R"({"clickStyle":"cinematic"})", {}, false },
            { R"({"preset":"none","clicksEnabled":true})", R"({"clickStyle":"none","typingStyle":"none"})", {}, false },
            { R"({"preset":"thock","clickStyle":"soft"})", R"({"clickStyle":"soft"})", {}, false },
            { R"({"preset":"none","typingStyle":"mobile"})", R"({"clickStyle":"none","typingStyle":"mobile"})", {},
                false },
            { R"({"clickStyle":"mobile","typingStyle":"none","clicksEnabled":false,"volume":1.7})",
                R"({"clickStyle":"mobile","typingStyle":"none","clicksEnabled":false,"volume":1.7})" },
            { R"({"clickStyle":"Soft"})", nullptr, corrupted },
            { R"({"typingStyle":"loud"})", nullptr, corrupted },
            { R"({"preset":"loud"})", nullptr, corrupted },
            { R"({"preset":"loud","clickStyle":"soft","typingStyle":"normal"})", nullptr, corrupted },
            { R"({"volume":"0.45"})", nullptr, wrongType },
            { R"({"typingEnabled":1})", nullptr, wrongType },
            { R"({"clickStyle":0})", nullptr, wrongType },
        });
}

TEST(InteractionSoundSettings, olderPresetIsKeptInMemoryAndLostOnceSaved)
{
    const auto read = InteractionSoundSettings::fromJson(JsonReader(test::jsonObject(R"({"preset":"mechanical"})")));
    EXPECT_EQ(read.clickStyle, ClickSoundStyle::cursor);
    EXPECT_EQ(read.typingStyle, TypingSoundStyle::mechanical);
    EXPECT_TRUE(read.clicksEnabled && read.typingEnabled);
    EXPECT_EQ(read.volume, 0.45);
    EXPECT_EQ(read.preset, InteractionSoundPreset::mechanical);
    EXPECT_FALSE(read.toJson().contains(QStringLiteral("preset")));

    const auto saved = InteractionSoundSettings::fromJson(JsonReader(read.toJson()));
    EXPECT_EQ(saved.clickStyle, read.clickStyle);
    EXPECT_EQ(saved.typingStyle, read.typingStyle);
    EXPECT_FALSE(saved.preset.has_value());
    EXPECT_NE(saved, read);
    EXPECT_NE(qHash(saved), qHash(read));
}

TEST(InteractionSoundSettings, negativeZeroVolumeHashesLikeZero)
{
    InteractionSoundSettings a;
    InteractionSoundSettings b;
    a.volume = 0.0;
    b.volume = -0.0;
    EXPECT_EQ(a, b);
    EXPECT_EQ(qHash(a), qHash(b));
}

} // namespace
} // namespace velotrine
