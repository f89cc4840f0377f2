// The preview's sound output against a PulseAudio server of the test's own.

#include "Platform/Media/PreviewAudioOutput.h"

#include "Platform/Capture/PulseTestServer.h"
#include "Support/EventLoopWait.h"
#include "Support/TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace velotrine {
namespace {

TEST(PreviewAudioOutputRealSound, aStreamOnAFreshNullSinkIsHeard)
{
    // A server just started: its null sink renders ahead in a 2 s block, and a stream that
    // joins waits for that block's end unless the output restarts the sink. How soon it is
    // heard is bench_PreviewSoundClock's figure (its daemons are fresh); here it must be heard.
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
        if (frames > 0) {
            ASSERT_TRUE(output->write(silence.data(), frames));
        }
    };
    topUp();
    output->setCorked(false);
    std::int64_t heard = 0;
    // Playing, topped up as the stream asks, its time read all along, until a tenth of a
    // second has been heard.
    const bool tookSound = test::waitUntil([&] {
        topUp();
        output->askTiming();
        heard = std::max(heard, output->heardFrames(1).value_or(0));
        return output->isFailed() || heard >= PreviewSoundOutput::kSampleRate / 10;
    });
    EXPECT_FALSE(output->isFailed());
    EXPECT_TRUE(tookSound) << "the sink took " << heard << " frames";
}

} // namespace
} // namespace velotrine
