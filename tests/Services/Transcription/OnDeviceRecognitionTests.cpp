// The real recogniser (pocketsphinx with its English (US) model) on speech from flite.
#include "Services/Transcription/OnDeviceTranscription.h"

#include "Core/Audio/AudioEnergyEnvelope.h"
#include "Core/Utilities/VelotrineError.h"
#include "Platform/Media/AudioFileSampleSource.h"
#include "Platform/Speech/PocketSphinxRecognizer.h"
#include "Support/TestSupport.h"
#include "TranscriptionTestSupport.h"

#include <gtest/gtest.h>

namespace velotrine {
namespace {

QStringList wordsOf(const QList<TranscriptCue>& cues)
{
    QStringList words;
    for (const TranscriptCue& cue : cues)
        words += cue.text.toLower().split(u' ', Qt::SkipEmptyParts);
    return words;
}

// How many words of `expected` appear in `heard`, in order.
qsizetype wordsInOrder(const QStringList& heard, const QStringList& expected)
{
    qsizetype found = 0;
    qsizetype at = 0;
    for (const QString& word : expected) {
        const qsizetype index = heard.indexOf(word, at);
        if (index >= 0) {
            ++found;
            at = index + 1;
        }
    }
    return found;
}

TEST(OnDeviceRecognition, spokenSentenceComesBackInOrderWithPlausibleTimes)
{
    ASSERT_TRUE(PocketSphinxRecognizer::isAvailable(QStringLiteral("en_US")));
    EXPECT_EQ(PocketSphinxRecognizer::supportedLocales(), QStringList { QStringLiteral("en_US") });
    test::PrivateTemporaryFolder temporary;
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("spoken.wav"));
    if (!test::speak(test::kSpokenSentence, path))
        VELOTRINE_SKIP_WITHOUT("flite is not installed");

    const auto cues = OnDeviceTranscription::transcribeOnDevice(
        path, { QStringLiteral("en_US") }, OnDeviceTranscription::makeOnDeviceRecognizer);
    const QStringList heard = wordsOf(cues);
    EXPECT_GE(wordsInOrder(heard, test::kSpokenSentence.split(u' ')), 3) << heard.join(u' ').toStdString();

    const AudioEnergyEnvelope envelope = AudioEnergyEnvelope::load(path, 0.01, openAudioSampleSource);
    const float loud = std::max(0.14f * envelope.peakEnergy, 0.02f);
    const auto firstSound
        = std::find_if(envelope.energies.begin(), envelope.energies.end(), [&](float e) { return e >= loud; });
    ASSERT_NE(firstSound, envelope.energies.end());
    const double onset = double(firstSound - envelope.energies.begin()) * envelope.hopSeconds;
    ASSERT_FALSE(cues.isEmpty());
    EXPECT_NEAR(cues.first().start, onset, 0.3);
    EXPECT_LE(cues.last().end, envelope.duration + 1e-6);
    double previous = -1;
    for (const TranscriptCue& cue : cues) {
        for (const CaptionWordTiming& word : cue.wordTimings) {
            EXPECT_GT(cue.start + word.start, previous);
            EXPECT_GE(word.end - word.start, 0.05 - 1e-9);
            previous = cue.start + word.start;
        }
    }

    const auto again = OnDeviceTranscription::transcribeOnDevice(
        path, { QStringLiteral("en_US") }, OnDeviceTranscription::makeOnDeviceRecognizer);
    ASSERT_EQ(again.size(), cues.size());
    for (qsizetype i = 0; i < cues.size(); ++i) {
        EXPECT_EQ(again[i].text, cues[i].text);
        EXPECT_EQ(again[i].start, cues[i].start);
        EXPECT_EQ(again[i].wordTimings, cues[i].wordTimings);
    }
    EXPECT_TRUE(temporary.leftovers().isEmpty());
}

TEST(OnDeviceRecognition, languageWithoutAModelFailsBeforeAnythingIsDecoded)
{
    try {
        // The file does not exist: decoding it would fail with another message.
        OnDeviceTranscription::transcribeOnDevice(QStringLiteral("/nonexistent/speech.mp4"),
            { QStringLiteral("de_DE") }, OnDeviceTranscription::makeOnDeviceRecognizer);
        ADD_FAILURE() << "German was recognised";
    } catch (const VelotrineError& error) {
        EXPECT_EQ(error.kind(), VelotrineError::Kind::transcriptionFailed);
        EXPECT_TRUE(error.errorDescription().startsWith(
            u"German (Germany) speech recognition is not available on this computer. "))
            << error.errorDescription().toStdString();
    }
    EXPECT_FALSE(OnDeviceTranscription::isLocaleAvailable(QStringLiteral("de_DE")));
    EXPECT_TRUE(OnDeviceTranscription::isLocaleAvailable(QStringLiteral("en-us")));
}

} // namespace
} // namespace velotrine
