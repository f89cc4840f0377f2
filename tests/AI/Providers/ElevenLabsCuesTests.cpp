#include "AI/Providers/ElevenLabsCues.h"

#include <gtest/gtest.h>

namespace velotrine {
namespace {

using Word = ElevenLabsTranscriptResult::Word;

TEST(ElevenLabsCues, wordsBecomeSentenceCues_withTheirGapsClosed)
{
    const struct {
        const char* name;
        ElevenLabsTranscriptResult result;
        QList<TranscriptCue> expected;
    } cases[] = {
        { "an instant word", { "Hi", std::nullopt, { Word { "Hi", 0.0, 0.0 } } },
            { TranscriptCue { {}, 0, 0.05, "Hi", { { 0, 0.05 } } } } },
        { "a pause", { "", std::nullopt, { Word { " Hello ", 0.0, 0.5 }, Word { "there.", 1.0, 1.5 } } },
            { TranscriptCue { {}, 0, 1.5, "Hello there.", { { 0, 1.0 }, { 1.0, 1.5 } } } } },
        { "a start before zero", { "", std::nullopt, { Word { "Go", -1.0, 0.3 } } },
            { TranscriptCue { {}, 0, 0.3, "Go", { { 0, 0.3 } } } } },
        { "blank words and a text", { " Hello there ", std::nullopt, { Word { "  ", 0.5, 1.0 } } },
            { TranscriptCue { {}, 0, 2.0, "Hello there", {} } } },
        { "nothing at all", { "  ", std::nullopt, {} }, {} },
    };
    for (const auto& test : cases) {
        const QList<TranscriptCue> cues = ElevenLabsCues::cues(test.result);
        ASSERT_EQ(cues.size(), test.expected.size()) << test.name;
        for (qsizetype index = 0; index < cues.size(); ++index) {
            const TranscriptCue& cue = cues[index];
            const TranscriptCue& expected = test.expected[index];
            EXPECT_EQ(cue.text, expected.text) << test.name;
            EXPECT_NEAR(cue.start, expected.start, 1e-9) << test.name;
            EXPECT_NEAR(cue.end, expected.end, 1e-9) << test.name;
            ASSERT_EQ(cue.wordTimings.size(), expected.wordTimings.size()) << test.name;
            for (qsizetype word = 0; word < cue.wordTimings.size(); ++word) {
                EXPECT_NEAR(cue.wordTimings[word].start, expected.wordTimings[word].start, 1e-9) << test.name;
                EXPECT_NEAR(cue.wordTimings[word].end, expected.wordTimings[word].end, 1e-9) << test.name;
            }
        }
    }
}

} // namespace
} // namespace velotrine
