#include "Core/Audio/CaptionSpeechAligner.h"

#include <gtest/gtest.h>

#include <cmath>

namespace velotrine {
namespace {

constexpr double kRate = 8000;

// Near silence with a steady 0.5 tone over each [from, to) span, as an envelope of 10 ms hops.
AudioEnergyEnvelope soundAt(double duration, std::initializer_list<std::pair<double, double>> spans)
{
    std::vector<float> samples(std::size_t(duration * kRate), 0.0005f);
    for (const auto& [from, to] : spans) {
        for (auto i = std::size_t(from * kRate); i < std::size_t(to * kRate) && i < samples.size(); ++i)
            samples[i] = (i % 2 ? 0.5f : -0.5f);
    }
    return AudioEnergyEnvelope::fromSamples(samples, kRate, 0.01);
}

TranscriptCue cue(double start, double end, QList<CaptionWordTiming> timings = {})
{
    TranscriptCue value;
    value.start = start;
    value.end = end;
    value.text = QStringLiteral("word");
    value.wordTimings = std::move(timings);
    return value;
}

// No word end passes the next aligned start (unless kept at 0.05 s), and every word lasts.
void expectOrderedWords(const QList<TranscriptCue>& cues)
{
    std::vector<std::pair<double, double>> words;
    for (const TranscriptCue& value : cues) {
        for (const CaptionWordTiming& timing : value.wordTimings)
            words.push_back({ value.start + timing.start, value.start + timing.end });
        EXPECT_GE(value.end - value.start, 0.05 - 1e-9);
    }
    std::sort(words.begin(), words.end());
    for (std::size_t i = 0; i < words.size(); ++i) {
        EXPECT_GE(words[i].second - words[i].first, 0.05 - 1e-9) << i;
        if (i + 1 < words.size())
            EXPECT_LE(words[i].second, std::max(words[i + 1].first, words[i].first + 0.05) + 1e-9) << i;
    }
}

TEST(CaptionSpeechAligner, wordStartsMoveToTheirOnsets)
{
    struct Case {
        const char* name;
        AudioEnergyEnvelope envelope;
        QList<TranscriptCue> cues;
        std::vector<double> expectedStarts; // absolute, every word in order
    };
    const Case cases[] = {
        { "sound from 1.00, word at 1.15", soundAt(3, { { 1.0, 2.0 } }), { cue(1.15, 1.6, { { 0, 0.45 } }) }, { 1.0 } },
        { "loud from 0.80: at most 0.28 s earlier", soundAt(3, { { 0.8, 2.0 } }), { cue(1.15, 1.6, { { 0, 0.45 } }) },
            { 0.87 } },
        { "a silent envelope keeps the starts", soundAt(3, {}), { cue(0.5, 1.5, { { 0, 0.4 }, { 0.5, 1.0 } }) },
            { 0.5, 1.0 } },
        { "a cue without timings is one word", soundAt(3, { { 1.0, 2.0 } }), { cue(1.1, 1.7) }, { 1.0 } },
        { "a word never moves later than its start", soundAt(3, { { 1.5, 2.0 } }), { cue(1.2, 1.6, { { 0, 0.4 } }) },
            { 1.2 } },
    };
    for (const Case& c : cases) {
        const auto aligned = CaptionSpeechAligner::align(c.cues, c.envelope);
        ASSERT_EQ(aligned.size(), c.cues.size()) << c.name;
        std::vector<double> starts;
        for (const TranscriptCue& value : aligned) {
            for (const CaptionWordTiming& timing : value.wordTimings)
                starts.push_back(value.start + timing.start);
        }
        ASSERT_EQ(starts.size(), c.expectedStarts.size()) << c.name;
        for (std::size_t i = 0; i < starts.size(); ++i)
            EXPECT_NEAR(starts[i], c.expectedStarts[i], 0.005) << c.name << " word " << i;
        for (qsizetype n = 0; n < aligned.size(); ++n) {
            EXPECT_EQ(aligned[n].id, c.cues[n].id) << c.name;
            EXPECT_EQ(aligned[n].text, c.cues[n].text) << c.name;
        }
        expectOrderedWords(aligned);
    }
}

TEST(CaptionSpeechAligner, wordsTogetherAreSpacedAndEndsFollowTheNextStart)
{
    const AudioEnergyEnvelope envelope = soundAt(5, { { 1.9, 3.0 } });
    const QList<TranscriptCue> cues { cue(2.0, 2.5, { { 0, 0.5 } }), cue(2.0, 2.6, { { 0, 0.6 } }),
        cue(2.3, 3.0, { { 0, 0.2 }, { 0.2, 0.7 } }) };
    const auto aligned = CaptionSpeechAligner::align(cues, envelope);
    ASSERT_EQ(aligned.size(), 3);
    EXPECT_GE(aligned[1].start - aligned[0].start, 0.045 - 1e-9);
    EXPECT_NEAR(aligned[0].start, 1.9, 0.005);
    expectOrderedWords(aligned);

    const auto quiet = CaptionSpeechAligner::align(cues, soundAt(5, {}));
    EXPECT_GE(quiet[1].start - quiet[0].start, 0.045 - 1e-9);
    EXPECT_DOUBLE_EQ(quiet[2].start, 2.3);
    EXPECT_DOUBLE_EQ(quiet[2].start + quiet[2].wordTimings[1].start, 2.5);
    expectOrderedWords(quiet);
}

TEST(CaptionSpeechAligner, nothingToAlignWith_leavesTheCues)
{
    const QList<TranscriptCue> cues { cue(1, 2, { { 0, 1 } }) };
    EXPECT_EQ(CaptionSpeechAligner::align(cues, AudioEnergyEnvelope {}), cues);
    EXPECT_TRUE(CaptionSpeechAligner::align({}, soundAt(1, { { 0, 1 } })).isEmpty());
    const AudioSampleSourceOpener failing
        = [](const QString&, AudioSampleChannels) -> std::unique_ptr<AudioSampleSource> {
        throw std::runtime_error("cannot open");
    };
    EXPECT_EQ(CaptionSpeechAligner::align(cues, QStringLiteral("/no/such.wav"), failing), cues);
    const AudioSampleSourceOpener none
        = [](const QString&, AudioSampleChannels) { return std::unique_ptr<AudioSampleSource>(); };
    EXPECT_EQ(CaptionSpeechAligner::align(cues, QStringLiteral("/silent.mp4"), none), cues);
}

} // namespace
} // namespace velotrine
