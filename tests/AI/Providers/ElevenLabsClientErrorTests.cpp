#include "AI/Providers/ElevenLabsClientError.h"
#include "AI/Providers/ElevenLabsServices.h"

#include <gtest/gtest.h>

namespace velotrine {
namespace {

TEST(ElevenLabsClientError, userMessages_readExactly)
{
    const struct {
        ElevenLabsClientError error;
        QString message;
    } cases[] = {
        { ElevenLabsClientError::http(401, "ignored"),
            "ElevenLabs rejected the API key (401). In Speeches permissions, enable Text to Speech, Voices (Read), "
            "Sound Effects, and Music Generation as needed." },
        { ElevenLabsClientError::http(403, {}),
            "ElevenLabs rejected the API key (403). In Speeches permissions, enable Text to Speech, Voices (Read), "
            "Sound Effects, and Music Generation as needed." },
        { ElevenLabsClientError::http(429, "slow down"), "ElevenLabs rate limit or quota exceeded. Try again later." },
        { ElevenLabsClientError::http(500, "Server melted"), "Server melted" },
        { ElevenLabsClientError::http(502, {}), "ElevenLabs request failed (502)." },
        { ElevenLabsClientError::decode("bad json"), "Could not read ElevenLabs response: bad json" },
        { ElevenLabsClientError::missingAPIKey(),
            QStringLiteral("Add your ElevenLabs API key in Settings → Voice & Captions.") },
        { ElevenLabsClientError::emptyAudio(), "ElevenLabs returned no audio." },
        { ElevenLabsClientError::emptyText(), "Enter text to generate audio." },
    };
    for (const auto& test : cases) {
        EXPECT_EQ(test.error.userMessage(), test.message);
        EXPECT_EQ(QString::fromStdString(test.error.what()), test.message);
    }
}

TEST(ElevenLabsServices, thePlaceholders_reportNoKey_andRefuseEveryRequest)
{
    ElevenLabsKeySource::install(nullptr);
    ElevenLabsAudioGeneration::install(nullptr);
    EXPECT_FALSE(ElevenLabsKeySource::instance().hasAPIKey());
    EXPECT_FALSE(ElevenLabsKeySource::instance().resolvedAPIKey());
    EXPECT_EQ(ElevenLabsKeySource::apiKeySignupURL().scheme(), "https");
    auto future = ElevenLabsAudioGeneration::instance().generateSoundEffect("boom", "key", std::nullopt);
    try {
        future.waitForFinished();
        ADD_FAILURE() << "the placeholder generated audio";
    } catch (const ElevenLabsClientError& error) {
        EXPECT_EQ(error.kind(), ElevenLabsClientError::Kind::missingAPIKey);
    }
}

} // namespace
} // namespace velotrine
