#include "Core/Audio/AudioEnergyEnvelope.h"

#include "Core/Audio/FakeAudioSource.h"

#include <gtest/gtest.h>

#include <cmath>

namespace velotrine {
namespace {

AudioEnergyEnvelope envelopeOf(std::vector<float> energies, double hop = 0.01)
{
    const double duration = double(energies.size()) * hop;
    return AudioEnergyEnvelope::fromEnergies(std::move(energies), hop, duration);
}

TEST(AudioEnergyEnvelope, fromSamples_usesRmsOrAPeakShare_perHop)
{
    AudioEnergyEnvelope::Accumulator tiny(48000, 0.001);
    EXPECT_EQ(tiny.hopSeconds(), 0.004);
    EXPECT_EQ(AudioEnergyEnvelope::Accumulator(48000, 0.01).hopLength(), 480);
    EXPECT_EQ(AudioEnergyEnvelope::Accumulator(10, 0.01).hopLength(), 1);

    // Hop 1: a steady 0.5 (RMS wins). Hop 2: one spike of 1 in 100 (0.35 x peak wins).
    // Hop 3: the short rest.
    std::vector<float> samples(100, 0.5f);
    samples.resize(200, 0.0f);
    samples[150] = 1.0f;
    samples.resize(250, 0.2f);
    const auto envelope = AudioEnergyEnvelope::fromSamples(samples, 10000, 0.01);
    ASSERT_EQ(envelope.energies.size(), 3u);
    EXPECT_FLOAT_EQ(envelope.energies[0], 0.5f);
    EXPECT_FLOAT_EQ(envelope.energies[1], 0.35f);
    EXPECT_FLOAT_EQ(envelope.energies[2], 0.2f);
    EXPECT_DOUBLE_EQ(envelope.duration, 0.025);

    const auto empty = AudioEnergyEnvelope::fromSamples({}, 0.5, 0.01);
    EXPECT_TRUE(empty.energies.empty());
    EXPECT_EQ(empty.duration, 0.001);
}

TEST(AudioEnergyEnvelope, monoSamples_averageMagnitudes_soOppositeChannelsDoNotCancel)
{
    const float stereo[] = { 0.4f, -0.4f, -0.2f, 0.6f };
    EXPECT_EQ(AudioEnergyEnvelope::monoSamples(stereo, 2, 2), (std::vector<float> { 0.4f, 0.4f }));
    const float mono[] = { -0.3f, 0.1f };
    EXPECT_EQ(AudioEnergyEnvelope::monoSamples(mono, 2, 1), (std::vector<float> { -0.3f, 0.1f }));
    EXPECT_TRUE(AudioEnergyEnvelope::monoSamples(stereo, 0, 2).empty());

    test::GeneratedAudioSource antiPhase(4800, 2, 0.1, [](qsizetype, int c) { return c == 0 ? 0.5f : -0.5f; });
    const auto byMagnitude
        = AudioEnergyEnvelope::fromSource(antiPhase, 0.01, AudioEnergyEnvelope::MonoFold::meanMagnitude, std::nullopt);
    ASSERT_EQ(byMagnitude.energies.size(), 10u);
    EXPECT_FLOAT_EQ(byMagnitude.energies[0], 0.5f);
    EXPECT_DOUBLE_EQ(byMagnitude.duration, 0.1);
}

TEST(AudioEnergyEnvelope, bin_clampsToTheHops)
{
    const auto envelope = envelopeOf(std::vector<float>(10, 0.1f));
    EXPECT_EQ(envelope.bin(-1.0), 0);
    EXPECT_EQ(envelope.bin(0.055), 5);
    EXPECT_EQ(envelope.bin(5.0), 9);
    EXPECT_EQ(envelopeOf({}).bin(3.0), 0);
}

TEST(AudioEnergyEnvelope, lastOnset_findsTheLastRiseOutOfQuiet_inEitherRangeOrder)
{
    std::vector<float> energies(100, 0.001f);
    for (int k = 20; k < 30; ++k)
        energies[std::size_t(k)] = 0.5f;
    for (int k = 60; k < 70; ++k)
        energies[std::size_t(k)] = 0.4f;
    const auto envelope = envelopeOf(energies);
    EXPECT_DOUBLE_EQ(*envelope.lastOnset(0.8, 0.0, 0.9), 0.6);
    EXPECT_DOUBLE_EQ(*envelope.lastOnset(0.8, 0.9, 0.0), 0.6);
    EXPECT_DOUBLE_EQ(*envelope.lastOnset(0.5, 0.0, 0.9), 0.2);
    EXPECT_FALSE(envelope.lastOnset(0.5, 0.35, 0.55)); // quiet at `before`, no rise in range
    EXPECT_FALSE(envelopeOf(std::vector<float>(50, 0.004f)).lastOnset(0.3, 0.0, 0.5));
    EXPECT_FALSE(envelopeOf({}).lastOnset(0.3, 0.0, 0.5));
}

TEST(AudioEnergyEnvelope, lastOnset_loudWithoutBreak_answersOnlyOnAHopBoundary)
{
    std::vector<float> energies(100, 0.001f);
    for (int k = 10; k < 60; ++k)
        energies[std::size_t(k)] = 0.5f;
    const auto envelope = envelopeOf(energies, 0.25); // hop boundaries are exact in binary
    EXPECT_FALSE(envelope.lastOnset(10.0, 5.1, 12.0));
    EXPECT_DOUBLE_EQ(*envelope.lastOnset(10.0, 5.0, 12.0), 5.0);
}

TEST(AudioEnergyEnvelope, nearestTransient_prefersCloseBursts_andTheEarlierOnATie)
{
    std::vector<float> energies(200, 0.01f);
    energies[95] = 0.6f;
    energies[105] = 0.6f;
    const auto envelope = envelopeOf(energies);
    EXPECT_DOUBLE_EQ(*envelope.nearestTransient(1.0, 0.1), 0.95);

    energies[105] = 0.9f; // louder and as close: wins
    EXPECT_DOUBLE_EQ(*envelopeOf(energies).nearestTransient(1.0, 0.1), 1.05);

    // A window of 0.01 searches +-0.02 s: a burst 0.03 s away is out of reach.
    std::vector<float> single(200, 0.01f);
    single[103] = 0.6f;
    EXPECT_FALSE(envelopeOf(single).nearestTransient(1.0, 0.01));
    single[101] = 0.6f;
    EXPECT_DOUBLE_EQ(*envelopeOf(single).nearestTransient(1.0, 0.01), 1.01);

    EXPECT_FALSE(envelopeOf(std::vector<float>(200, 0.008f)).nearestTransient(1.0, 0.1));
    EXPECT_FALSE(envelopeOf({ 0.01f, 0.5f }).nearestTransient(0.005, 0.1)); // no hop strictly inside
}

} // namespace
} // namespace velotrine
