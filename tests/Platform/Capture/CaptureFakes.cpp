#include "Platform/Capture/CaptureFakes.h"

#include "Core/Utilities/SystemError.h"

#include <cmath>
#include <numbers>

namespace velotrine::test {

std::int64_t steadyNowNs()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

FakeScreenSource::FakeScreenSource(FakeScreenScript script)
    : m_script(std::move(script))
{
}

FakeScreenSource::~FakeScreenSource()
{
    m_stopping = true;
    m_stopping.notify_all();
    if (m_thread.joinable())
        m_thread.join();
}

void FakeScreenSource::start(FrameHandler onFrame, ErrorHandler onError)
{
    if (m_script.failStart)
        throw SystemError(SystemError::x11Domain, 2, QStringLiteral("The display went away"));
    m_thread = std::thread([this, onFrame = std::move(onFrame), onError = std::move(onError)] {
        const std::int64_t started = steadyNowNs();
        std::shared_ptr<QImage> burstImage;
        for (int frame = 0; frame < m_script.frameCount && !m_stopping; ++frame) {
            const std::int64_t now = steadyNowNs();
            std::shared_ptr<QImage> image = burstImage;
            if (!image) {
                image = std::make_shared<QImage>(m_script.size, QImage::Format_ARGB32_Premultiplied);
                image->fill(m_script.colourAt(double(now - started) / 1e9));
                // A burst (no interval) sends one picture again and again, faster than any encoder.
                if (m_script.interval.count() == 0)
                    burstImage = image;
            }
            CaptureFrame captured;
            captured.pixels
                = VideoFrameView { image->constBits(), image->width(), image->height(), image->bytesPerLine(), true };
            captured.timestampNs = now;
            captured.complete = m_script.complete;
            captured.storage = image;
            ++m_delivered;
            onFrame(std::move(captured));
            if (m_script.interval.count() > 0)
                std::this_thread::sleep_for(m_script.interval);
            else if (frame % 50 == 49)
                std::this_thread::sleep_for(std::chrono::milliseconds(100)); // between bursts
        }
        if (m_script.errorAfterFrames && !m_stopping)
            onError(*m_script.errorAfterFrames);
        m_stopping.wait(false);
    });
}

void FakeScreenSource::stop()
{
    m_stopping = true;
    m_stopping.notify_all();
    if (m_thread.joinable())
        m_thread.join();
    if (m_script.failStop)
        throw SystemError(SystemError::x11Domain, 3, QStringLiteral("The stream did not stop"));
}

ScreenSourceStatistics FakeScreenSource::statistics() const
{
    ScreenSourceStatistics statistics = m_script.reported;
    statistics.framesDelivered = m_delivered.load();
    return statistics;
}

FakeAudioSource::FakeAudioSource(FakeAudioScript script)
    : m_script(std::move(script))
{
}

FakeAudioSource::~FakeAudioSource() { stop(); }

void FakeAudioSource::start(SampleHandler onSamples, ErrorHandler)
{
    if (m_script.silent)
        return;
    m_thread = std::thread([this, onSamples = std::move(onSamples)] {
        const int rate = m_script.format.sampleRate;
        const int channels = m_script.format.channels;
        const std::int64_t origin
            = steadyNowNs() + std::chrono::duration_cast<std::chrono::nanoseconds>(m_script.startOffset).count();
        std::int64_t sample = 0;
        std::vector<float> buffer(std::size_t(m_script.bufferFrames) * std::size_t(channels));
        while (!m_stopping) {
            while (origin + (sample + m_script.bufferFrames) * 1'000'000'000LL / rate <= steadyNowNs()) {
                for (int i = 0; i < m_script.bufferFrames; ++i) {
                    const float value = float(0.3 * std::sin(2 * std::numbers::pi * 440 * double(sample + i) / rate));
                    for (int c = 0; c < channels; ++c)
                        buffer[std::size_t(i) * std::size_t(channels) + std::size_t(c)] = value;
                }
                onSamples(buffer.data(), m_script.bufferFrames, origin + sample * 1'000'000'000LL / rate);
                sample += m_script.bufferFrames;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    });
}

void FakeAudioSource::stop()
{
    m_stopping = true;
    if (m_thread.joinable())
        m_thread.join();
}

void FakeInteractionSource::start(const CaptureCoordinateSpace& space, EventHandler onEvent, CursorHandler onCursor)
{
    std::lock_guard lock(m_log->mutex);
    m_log->space = space;
    m_log->onEvent = std::move(onEvent);
    m_log->onCursor = std::move(onCursor);
}

void FakeInteractionSource::markTimelineZero(std::int64_t frameTimestampNs)
{
    std::lock_guard lock(m_log->mutex);
    m_log->timelineZero = frameTimestampNs;
}

void FakeInteractionSource::stop()
{
    std::lock_guard lock(m_log->mutex);
    m_log->stopped = true;
}

CaptureBackend FakeBackend::backend()
{
    CaptureBackend result;
    result.makeScreenSource = [this](const CaptureContentFilter&, const CaptureStreamConfiguration&) {
        return std::make_unique<FakeScreenSource>(screen);
    };
    result.openAudio = [this](AudioCaptureDevice device) -> std::unique_ptr<AudioCaptureSource> {
        const FakeAudioScript& script = device == AudioCaptureDevice::systemAudio ? systemAudio : microphone;
        if (script.openError)
            throw *script.openError;
        if (script.failOpen)
            throw SystemError(QString::fromLatin1(SystemError::pulseAudioDomain), 6,
                QStringLiteral("Cannot connect to the sound server: Connection refused"));
        return std::make_unique<FakeAudioSource>(script);
    };
    result.makeInteractionSource = [this] { return std::make_unique<FakeInteractionSource>(input); };
    return result;
}

} // namespace velotrine::test
