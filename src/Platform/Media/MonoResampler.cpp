#include "Platform/Media/MonoResampler.h"

#include "Core/Utilities/VelotrineError.h"
#include "Platform/Media/FFmpeg.h"

#include <cstdint>

namespace velotrine {

namespace {

VelotrineError cannotResample()
{
    return VelotrineError::transcriptionFailed(QStringLiteral("Could not prepare audio for transcription."));
}

} // namespace

struct MonoResampler::State {
    ffmpeg::Swr context;
};

MonoResampler::MonoResampler(int inputRate, int outputRate)
    : m_state(std::make_unique<State>())
{
    AVChannelLayout mono = AV_CHANNEL_LAYOUT_MONO;
    SwrContext* raw = nullptr;
    if (swr_alloc_set_opts2(&raw, &mono, AV_SAMPLE_FMT_FLT, outputRate, &mono, AV_SAMPLE_FMT_FLT, inputRate, 0, nullptr)
            < 0
        || !raw)
        throw cannotResample();
    m_state->context.reset(raw);
    if (swr_init(raw) < 0)
        throw cannotResample();
}

MonoResampler::~MonoResampler() = default;

const std::vector<float>& MonoResampler::process(const float* samples, qsizetype count)
{
    SwrContext* context = m_state->context.get();
    const int room = swr_get_out_samples(context, int(count));
    if (room < 0)
        throw cannotResample();
    m_output.resize(std::size_t(room));
    auto* out = reinterpret_cast<std::uint8_t*>(m_output.data());
    const auto* in = reinterpret_cast<const std::uint8_t*>(samples);
    const int made = swr_convert(context, &out, room, samples ? &in : nullptr, int(count));
    if (made < 0)
        throw cannotResample();
    m_output.resize(std::size_t(made));
    return m_output;
}

} // namespace velotrine
