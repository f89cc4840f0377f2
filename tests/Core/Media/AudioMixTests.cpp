#include "Core/Media/AudioMix.h"

#include <gtest/gtest.h>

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

} // namespace
} // namespace velotrine
