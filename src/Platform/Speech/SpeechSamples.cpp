#include "Platform/Speech/SpeechSamples.h"

#include "Core/Utilities/VelotrineError.h"
#include "Platform/Media/AudioFileSampleSource.h"
#include "Platform/Media/MonoResampler.h"
#include "Platform/Speech/SpeechRecognizer.h"

#include <algorithm>
#include <cmath>

namespace velotrine::SpeechSamples {

namespace {

constexpr qsizetype kChunkFrames = 16384;

void appendAsInt16(std::vector<std::int16_t>& into, const std::vector<float>& samples)
{
    for (const float x : samples)
        into.push_back(std::int16_t(std::lrint(std::clamp(x, -1.0f, 1.0f) * 32767.0f)));
}

} // namespace

std::vector<std::int16_t> read(const QString& path, std::stop_token stop)
{
    const std::unique_ptr<AudioSampleSource> source = openAudioSampleSource(path, AudioSampleChannels::mono);
    if (!source)
        return {};
    MonoResampler resampler(source->sampleRate(), SpeechSlice::kSampleRate);
    std::vector<std::int16_t> samples;
    if (source->durationSeconds() > 0)
        samples.reserve(std::size_t(source->durationSeconds() * SpeechSlice::kSampleRate) + 1024);
    std::vector<float> input(static_cast<std::size_t>(kChunkFrames));
    while (const qsizetype frames = source->read(input.data(), kChunkFrames)) {
        if (stop.stop_requested())
            throw VelotrineError::cancelled();
        appendAsInt16(samples, resampler.process(input.data(), frames));
    }
    appendAsInt16(samples, resampler.flush());
    return samples;
}

} // namespace velotrine::SpeechSamples
