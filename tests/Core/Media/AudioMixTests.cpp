#include "Core/Media/AudioMix.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace velotrine {
namespace {

TEST(AudioMixInputParameters, volumeIsOneBeforeTheFirstPoint_andStepsHoldUntilTheNext)
{
    AudioMixInputParameters parameters(3);
    EXPECT_FLOAT_EQ(parameters.volumeAt(5.0), 1.0f);
    parameters.setVolume(0.0f, 600);
    parameters.setVolume(0.5f, 1200);
    EXPECT_FLOAT_EQ(parameters.volumeAt(0.99), 1.0f);
    EXPECT_FLOAT_EQ(parameters.volumeAt(1.0), 0.0f);
    EXPECT_FLOAT_EQ(parameters.volumeAt(1.99), 0.0f);
    EXPECT_FLOAT_EQ(parameters.volumeAt(2.0), 0.5f);
    EXPECT_FLOAT_EQ(parameters.volumeAt(100.0), 0.5f);
}

TEST(AudioMixInputParameters, rampsInterpolateLinearly_thenHoldTheirEndVolume)
{
    AudioMixInputParameters parameters(1);
    parameters.setVolume(0.0f, 0);
    parameters.setVolumeRamp(0.2f, 1.0f, { 600, 600 });
    parameters.setVolume(0.3f, 2400);
    EXPECT_FLOAT_EQ(parameters.volumeAt(0.5), 0.0f);
    EXPECT_FLOAT_EQ(parameters.volumeAt(1.0), 0.2f);
    EXPECT_NEAR(parameters.volumeAt(1.5), 0.6f, 1e-6);
    EXPECT_FLOAT_EQ(parameters.volumeAt(2.0), 1.0f);
    EXPECT_FLOAT_EQ(parameters.volumeAt(3.9), 1.0f);
    EXPECT_FLOAT_EQ(parameters.volumeAt(4.0), 0.3f);
}

TEST(AudioMixInputParameters, aPointAtAnExistingStartReplacesIt_andPointsStayOrdered)
{
    AudioMixInputParameters parameters(1);
    parameters.setVolumeRamp(1.5f, 1.5f, { 1200, 600 });
    parameters.setVolume(0.0f, 0);
    parameters.setVolume(0.7f, 1200);
    ASSERT_EQ(parameters.points().size(), 2u);
    EXPECT_EQ(parameters.points()[0].start, 0);
    EXPECT_EQ(parameters.points()[1], (AudioVolumePoint { 1200, 0, 0.7f, 0.7f }));
    // A ramp without length is a step to its end volume.
    parameters.setVolumeRamp(0.1f, 0.9f, { 3000, 0 });
    EXPECT_FLOAT_EQ(parameters.volumeAt(5.0), 0.9f);

    AudioMix mix;
    mix.inputParameters.push_back(parameters);
    EXPECT_EQ(mix.parameters(1), &mix.inputParameters[0]);
    EXPECT_EQ(mix.parameters(2), nullptr);
}

TEST(AudioMixInputParameters, volumesOfABlockAreExactlyTheVolumesOfItsFrames)
{
    // Steps, a ramp, a step inside what would be a ramp's hold, and a point at the first tick:
    // blocks that start before, inside and past the points, and cross each start and end at
    // its exact frame (a tick is 80 frames at 48 kHz), give each frame's own volume.
    AudioMixInputParameters parameters(1);
    parameters.setVolume(0.25f, 1);
    parameters.setVolumeRamp(0.25f, 1.5f, { 7, 13 });
    parameters.setVolume(0.0f, 30);
    parameters.setVolumeRamp(1.0f, 0.5f, { 31, 2 });
    parameters.setVolume(0.75f, 40);
    struct Block {
        std::int64_t first;
        std::ptrdiff_t count;
    };
    const Block blocks[] = { { 0, 4000 }, { 79, 3 }, { 555, 1111 }, { 2399, 400 }, { 3150, 17 }, { 3999, 2 } };
    for (const Block& block : blocks) {
        std::vector<float> volumes(std::size_t(block.count), -1.0f);
        parameters.volumesAt(block.first, 48000, volumes.data(), block.count);
        int wrong = 0;
        for (std::ptrdiff_t i = 0; i < block.count; ++i)
            wrong += volumes[std::size_t(i)] != parameters.volumeAt(double(block.first + i) / 48000.0);
        EXPECT_EQ(wrong, 0) << block.first;
    }
    // Without points every frame plays at 1.
    const AudioMixInputParameters none(2);
    float volumes[3] = { 0, 0, 0 };
    none.volumesAt(100, 48000, volumes, 3);
    EXPECT_EQ(volumes[0], 1.0f);
    EXPECT_EQ(volumes[2], 1.0f);
}

TEST(AudioMixInputParameters, unityOverARangeMeansEveryFrameOfItPlaysAtOne)
{
    // The builder's flat ramp of a run and the silence after it, a fade in, a step to another
    // volume, a ramp that has ended before the range and one still running at its start: each
    // range's answer is checked against the gains of all its frames.
    AudioMixInputParameters builder(1);
    builder.setVolumeRamp(1.0f, 1.0f, { 0, 600 });
    builder.setVolume(0.0f, 600);
    AudioMixInputParameters fadeIn(1);
    fadeIn.setVolumeRamp(0.0f, 1.0f, { 60, 120 });
    AudioMixInputParameters louder(1);
    louder.setVolume(1.0f, 0);
    louder.setVolume(1.5f, 300);
    AudioMixInputParameters empty(1);
    struct Case {
        const char* name;
        const AudioMixInputParameters& parameters;
        CompositionTimeRange range;
        bool unity;
    };
    const Case cases[] = {
        { "the run", builder, { 0, 600 }, true },
        { "the run and a tick of its silence", builder, { 0, 601 }, false },
        { "inside the run", builder, { 100, 50 }, true },
        { "the silence", builder, { 600, 10 }, false },
        { "before the fade", fadeIn, { 0, 60 }, true },
        { "into the fade", fadeIn, { 0, 61 }, false },
        { "inside the fade", fadeIn, { 100, 10 }, false },
        { "after the fade", fadeIn, { 180, 600 }, true },
        { "up to the step", louder, { 0, 300 }, true },
        { "across the step", louder, { 200, 200 }, false },
        { "no points", empty, { 0, 6000 }, true },
        { "nothing", builder, { 900, 0 }, true },
    };
    for (const Case& item : cases) {
        EXPECT_EQ(item.parameters.isUnityOver(item.range), item.unity) << item.name;
        const std::int64_t frames = item.range.duration * 80;
        std::vector<float> volumes(static_cast<std::size_t>(frames));
        item.parameters.volumesAt(item.range.start * 80, 48000, volumes.data(), std::ptrdiff_t(frames));
        EXPECT_EQ(std::all_of(volumes.begin(), volumes.end(), [](float v) { return v == 1.0f; }), item.unity)
            << item.name;
    }
}

} // namespace
} // namespace velotrine
