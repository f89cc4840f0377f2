#include "Core/Utilities/VelotrineError.h"
#include "Platform/Capture/AudioCaptureSource.h"
#include "Platform/Capture/Pulse/PulseAudioSource.h"
#include "Platform/Capture/PulseTestServer.h"
#include "Support/TestSupport.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <condition_variable>
#include <mutex>
#include <stdexcept>
#include <thread>
#include <vector>

namespace velotrine {
namespace {

using namespace std::chrono_literals;

std::int64_t nowNs()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

struct Collected {
    std::mutex mutex;
    std::condition_variable arrived;
    std::vector<float> samples;
    std::vector<std::int64_t> times;
};

// Collects until `seconds` of sound are in (30 s at most) and returns how many seconds the
// source ran: a loaded machine may stop it later, and the sound is held to the time it ran.
double collectFor(AudioCaptureSource& source, Collected& collected, double seconds)
{
    const std::int64_t started = nowNs();
    const auto wanted = std::size_t(seconds * source.format().sampleRate) * std::size_t(source.format().channels);
    source.start(
        [&](const float* interleaved, qsizetype frames, std::int64_t firstSampleTimeNs) {
            std::lock_guard lock(collected.mutex);
            collected.samples.insert(
                collected.samples.end(), interleaved, interleaved + frames * source.format().channels);
            collected.times.push_back(firstSampleTimeNs);
            collected.arrived.notify_all();
        },
        [](const QString&) {});
    {
        std::unique_lock lock(collected.mutex);
        collected.arrived.wait_for(lock, 30s, [&] { return collected.samples.size() >= wanted; });
    }
    source.stop();
    return double(nowNs() - started) / 1e9;
}

double rms(const std::vector<float>& samples)
{
    double sum = 0;
    for (float sample : samples)
        sum += double(sample) * sample;
    return samples.empty() ? 0 : std::sqrt(sum / double(samples.size()));
}

TEST(PulseAudioSource, capturesWhatTheDefaultOutputPlaysAt48kHzStereo)
{
    test::PulseTestServer server;
    if (!server.isRunning())
        VELOTRINE_SKIP_WITHOUT("PulseAudio is not available");
    auto source = openAudioCapture(AudioCaptureDevice::systemAudio);
    EXPECT_EQ(source->format(), (AudioCaptureFormat { 48000, 2 }));
    Collected collected;
    const std::int64_t started = nowNs();
    const double ranSeconds = collectFor(*source, collected, 1.0);
    const double frames = double(collected.samples.size()) / 2;
    EXPECT_GT(frames, 48000 * ranSeconds * 0.8);
    EXPECT_LT(frames, 48000 * ranSeconds * 1.2);
    EXPECT_GT(rms(collected.samples), 0.01); // the tone, not silence
    ASSERT_FALSE(collected.times.empty());
    for (size_t i = 1; i < collected.times.size(); ++i)
        EXPECT_GE(collected.times[i], collected.times[i - 1]);
    EXPECT_GT(collected.times.front(), started - 200'000'000);
    EXPECT_LT(collected.times.back(), nowNs());
}

TEST(PulseAudioSource, opensTheMicrophoneAtItsOwnRate)
{
    test::PulseTestServer server;
    if (!server.isRunning())
        VELOTRINE_SKIP_WITHOUT("PulseAudio is not available");
    auto source = openAudioCapture(AudioCaptureDevice::microphone);
    EXPECT_EQ(source->format().sampleRate, 44100);
    EXPECT_GE(source->format().channels, 1);
    Collected collected;
    const double ranSeconds = collectFor(*source, collected, 0.5);
    EXPECT_GT(double(collected.samples.size()) / source->format().channels, 44100 * ranSeconds * 0.6);
    EXPECT_GT(rms(collected.samples), 0.01);
}

// A default source that is an output's monitor records the speakers, not a voice: the
// microphone takes the input beside it (its 32 kHz mono tone), and with no input at all the
// default monitor stays, as the microphone server of the other tests has it.
TEST(PulseAudioSource, theMicrophonePassesOverADefaultMonitorForAnInput)
{
    struct Case {
        bool inputSource;
        int wantRate;
        int wantChannels;
    };
    const Case cases[] = { { true, 32000, 1 }, { false, 44100, 1 } };
    for (const Case& c : cases) {
        test::PulseTestServer::Options options;
        options.playTone = false;
        options.microphone = !c.inputSource; // the default source: capture_mic's monitor, or the system's
        options.inputSource = c.inputSource;
        test::PulseTestServer server(options);
        if (!server.isRunning())
            VELOTRINE_SKIP_WITHOUT("PulseAudio is not available");
        auto source = openAudioCapture(AudioCaptureDevice::microphone);
        EXPECT_EQ(source->format(), (AudioCaptureFormat { c.wantRate, c.wantChannels })) << c.inputSource;
        Collected collected;
        collectFor(*source, collected, 0.5);
        EXPECT_GT(rms(collected.samples), 0.01) << "its tone, not silence: " << c.inputSource;
    }
}

TEST(PulseAudioSource, aSampleHandlerThatThrowsEndsDeliveryWithOneError)
{
    test::PulseTestServer server;
    if (!server.isRunning())
        VELOTRINE_SKIP_WITHOUT("PulseAudio is not available");
    auto source = openAudioCapture(AudioCaptureDevice::systemAudio);
    std::mutex mutex;
    std::condition_variable failed;
    int calls = 0;
    std::vector<QString> errors;
    source->start(
        [&](const float*, qsizetype, std::int64_t) {
            {
                std::lock_guard lock(mutex);
                ++calls;
            }
            throw std::runtime_error("handler broke");
        },
        [&](const QString& message) {
            std::lock_guard lock(mutex);
            errors.push_back(message);
            failed.notify_all();
        });
    // The first delivery, however late a loaded machine brings it.
    {
        std::unique_lock lock(mutex);
        failed.wait_for(lock, 30s, [&] { return !errors.empty(); });
    }
    // Then the tone keeps playing: while a second source takes half a second of it, one that
    // went on delivering would call again.
    auto witness = openAudioCapture(AudioCaptureDevice::systemAudio);
    Collected heard;
    collectFor(*witness, heard, 0.5);
    EXPECT_GT(rms(heard.samples), 0.01) << "the tone played on";
    source->stop();
    std::lock_guard lock(mutex);
    EXPECT_EQ(calls, 1);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_TRUE(errors.front().startsWith(QStringLiteral("The sound handler failed: handler broke")))
        << errors.front().toStdString();
}

TEST(PulseAudioSource, failsWithTheSoundServersReasonWhenThereIsNone)
{
    qputenv("PULSE_SERVER", "unix:/nonexistent/velotrine-test-socket");
    EXPECT_THROW(openAudioCapture(AudioCaptureDevice::microphone), SystemError);
    qunsetenv("PULSE_SERVER");
}

} // namespace
} // namespace velotrine
