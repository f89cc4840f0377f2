#pragma once

#include "Platform/Capture/AudioCaptureSource.h"
#include "Platform/Capture/CaptureSession.h"
#include "Platform/Capture/InteractionSource.h"
#include "Platform/Capture/ScreenSource.h"

#include <QImage>

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace velotrine::test {

std::int64_t steadyNowNs();

// A screen source that sends solid pictures from a thread of its own: `colourAt(seconds
// since start)`, at `interval`, `frameCount` frames at most (none: no frames at all). With
// no interval it sends one picture `frameCount` times, in bursts of 50 a tenth of a second
// apart.
struct FakeScreenScript {
    QSize size { 64, 48 };
    std::chrono::milliseconds interval { 33 };
    int frameCount = 1000;
    bool complete = true; // false: every frame is marked incomplete
    std::function<QRgb(double)> colourAt = [](double) { return qRgb(200, 30, 30); };
    bool failStart = false;
    bool failStop = false;
    std::optional<QString> errorAfterFrames; // reported after `frameCount` frames
    // The late and lost grab times the source reports beside its deliveries.
    ScreenSourceStatistics reported;
};

class FakeScreenSource final : public ScreenSource {
public:
    explicit FakeScreenSource(FakeScreenScript script);
    ~FakeScreenSource() override;
    void start(FrameHandler onFrame, ErrorHandler onError) override;
    void stop() override;
    ScreenSourceStatistics statistics() const override;

private:
    FakeScreenScript m_script;
    std::thread m_thread;
    std::atomic<bool> m_stopping { false };
    std::atomic<std::int64_t> m_delivered { 0 };
};

// A sound source that sends a tone in buffers of `bufferFrames`, stamped with real times,
// from `startOffset` before (negative) or after its start.
struct FakeAudioScript {
    AudioCaptureFormat format { 48000, 2 };
    int bufferFrames = 960;
    std::chrono::milliseconds startOffset { -200 }; // as a sound server's latency reaches back
    bool silent = false; // sends nothing at all
    bool failOpen = false; // the device cannot be opened
    std::optional<VelotrineError> openError;
};

class FakeAudioSource final : public AudioCaptureSource {
public:
    explicit FakeAudioSource(FakeAudioScript script);
    ~FakeAudioSource() override;
    AudioCaptureFormat format() const override { return m_script.format; }
    void start(SampleHandler onSamples, ErrorHandler onError) override;
    void stop() override;

private:
    FakeAudioScript m_script;
    std::thread m_thread;
    std::atomic<bool> m_stopping { false };
};

// An input monitor the test drives by hand.
class FakeInteractionSource final : public InteractionSource {
public:
    struct Log {
        std::mutex mutex;
        std::optional<CaptureCoordinateSpace> space;
        std::optional<std::int64_t> timelineZero;
        bool stopped = false;
        EventHandler onEvent;
        CursorHandler onCursor;
    };
    explicit FakeInteractionSource(std::shared_ptr<Log> log)
        : m_log(std::move(log))
    {
    }
    void start(const CaptureCoordinateSpace& space, EventHandler onEvent, CursorHandler onCursor) override;
    void markTimelineZero(std::int64_t frameTimestampNs) override;
    void stop() override;

private:
    std::shared_ptr<Log> m_log;
};

// A backend of fakes; the scripts may be changed between recordings.
struct FakeBackend {
    FakeScreenScript screen;
    FakeAudioScript systemAudio;
    FakeAudioScript microphone;
    std::shared_ptr<FakeInteractionSource::Log> input = std::make_shared<FakeInteractionSource::Log>();
    CaptureBackend backend();
};

} // namespace velotrine::test
