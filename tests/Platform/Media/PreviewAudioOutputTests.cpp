// The preview's sound output against a PulseAudio server of the test's own.

#include "Platform/Media/PreviewAudioOutput.h"

#include "Platform/Capture/PulseTestServer.h"
#include "Support/EventLoopWait.h"
#include "Support/TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <vector>

namespace velotrine {
namespace {

TEST(PreviewAudioOutputRealSound, aStreamOnAFreshNullSinkIsHeardAtOnce)
{
    // A server just started: its null sink renders ahead in a 2 s block, and a stream that
    // joins would wait for that block's end.
    test::PulseTestServer sound({ .playTone = false, .microphone = false });
    if (!sound.isRunning())
        VELOTRINE_SKIP_WITHOUT("PulseAudio is not available");
    std::unique_ptr<PreviewAudioOutput> output = PreviewAudioOutput::connect();
    ASSERT_TRUE(output);
    output->setWakeUp([] {});
    ASSERT_TRUE(output->beginRun(1));
    const std::vector<float> silence(std::size_t(PreviewSoundOutput::kSampleRate) * PreviewSoundOutput::kChannels, 0);
    auto topUp = [&] {
        const std::size_t frames = std::min(output->writableFrames(), silence.size() / PreviewSoundOutput::kChannels);
        if (frames > 0)
            ASSERT_TRUE(output->write(silence.data(), frames));
    };
    topUp();
    output->setCorked(false);
    const auto started = std::chrono::steady_clock::now();
    std::int64_t heard = 0;
    // Half a second of playing, topped up as the stream asks, its time read all along.
    test::waitUntil([&] {
        topUp();
        output->askTiming();
        heard = std::max(heard, output->heardFrames(1).value_or(0));
        return std::chrono::steady_clock::now() - started > std::chrono::milliseconds(500);
    });
    EXPECT_FALSE(output->isFailed());
    EXPECT_GE(heard, PreviewSoundOutput::kSampleRate / 10) << "the sink took nothing yet";
}

} // namespace
} // namespace velotrine
