#pragma once

#include "Core/Audio/AudioSampleSource.h"

#include <algorithm>
#include <functional>
#include <vector>

namespace velotrine::test {

// Plays interleaved samples made by a function of the frame index, without holding them.
class GeneratedAudioSource final : public AudioSampleSource {
public:
    GeneratedAudioSource(qsizetype frames, int channels, double durationSeconds,
        std::function<float(qsizetype frame, int channel)> sample, int rate = 48000)
        : m_frames(frames)
        , m_channels(channels)
        , m_duration(durationSeconds)
        , m_sample(std::move(sample))
        , m_rate(rate)
    {
    }

    int sampleRate() const override { return m_rate; }
    int channelCount() const override { return m_channels; }
    double durationSeconds() const override { return m_duration; }
    qsizetype read(float* destination, qsizetype maxFrames) override
    {
        const qsizetype count = std::min(maxFrames, m_frames - m_position);
        for (qsizetype i = 0; i < count; ++i)
            for (int c = 0; c < m_channels; ++c)
                destination[i * m_channels + c] = m_sample(m_position + i, c);
        m_position += count;
        return count;
    }

private:
    qsizetype m_frames;
    int m_channels;
    double m_duration;
    std::function<float(qsizetype, int)> m_sample;
    int m_rate;
    qsizetype m_position = 0;
};

} // namespace velotrine::test
