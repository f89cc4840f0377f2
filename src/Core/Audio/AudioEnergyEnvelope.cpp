#include "Core/Audio/AudioEnergyEnvelope.h"

#include <QFileInfo>
#include <QStringList>

#include <algorithm>
#include <cmath>

namespace velotrine {

namespace {

constexpr qsizetype kReadFrames = 16384;
constexpr double kBoundarySlack = 1e-9; // of a hop

float hopEnergy(double sumOfSquares, float peak, qsizetype count)
{
    return std::max(float(std::sqrt(sumOfSquares / double(count))), 0.35f * peak);
}

bool isAudioFile(const QString& path)
{
    static const QStringList suffixes { QStringLiteral("wav"), QStringLiteral("aif"), QStringLiteral("aiff"),
        QStringLiteral("caf"), QStringLiteral("m4a"), QStringLiteral("mp3"), QStringLiteral("aac"),
        QStringLiteral("flac") };
    return suffixes.contains(QFileInfo(path).suffix().toLower());
}

} // namespace

AudioEnergyEnvelope::Accumulator::Accumulator(double sampleRate, double hopSeconds)
    : m_hopSeconds(std::max(hopSeconds, 0.004))
{
    m_hopLength = std::max<qsizetype>(1, qsizetype(std::round(sampleRate * m_hopSeconds)));
}

void AudioEnergyEnvelope::Accumulator::add(const float* monoSamples, qsizetype count)
{
    for (qsizetype i = 0; i < count; ++i) {
        const float x = monoSamples[i];
        m_sumOfSquares += double(x) * double(x);
        m_peak = std::max(m_peak, std::fabs(x));
        if (++m_count == m_hopLength) {
            m_energies.push_back(hopEnergy(m_sumOfSquares, m_peak, m_count));
            m_sumOfSquares = 0;
            m_peak = 0;
            m_count = 0;
        }
    }
}

AudioEnergyEnvelope AudioEnergyEnvelope::Accumulator::finish(double duration)
{
    if (m_count > 0)
        m_energies.push_back(hopEnergy(m_sumOfSquares, m_peak, m_count));
    m_count = 0;
    AudioEnergyEnvelope envelope = fromEnergies(std::move(m_energies), m_hopSeconds, duration);
    m_energies.clear();
    return envelope;
}

AudioEnergyEnvelope AudioEnergyEnvelope::fromEnergies(std::vector<float> energies, double hopSeconds, double duration)
{
    AudioEnergyEnvelope envelope;
    envelope.energies = std::move(energies);
    envelope.hopSeconds = hopSeconds;
    envelope.duration = std::max(duration, 0.001);
    // Found once: the onset query and the aligner ask for it at every word.
    envelope.peakEnergy
        = envelope.energies.empty() ? 0.0f : *std::max_element(envelope.energies.begin(), envelope.energies.end());
    return envelope;
}

std::vector<float> AudioEnergyEnvelope::monoSamples(const float* interleaved, qsizetype frames, int channels)
{
    if (frames <= 0 || channels <= 0 || !interleaved)
        return {};
    if (channels == 1)
        return std::vector<float>(interleaved, interleaved + frames);
    std::vector<float> mono(static_cast<std::size_t>(frames));
    for (qsizetype i = 0; i < frames; ++i) {
        float sum = 0;
        for (int c = 0; c < channels; ++c)
            sum += std::fabs(interleaved[i * channels + c]);
        mono[std::size_t(i)] = sum / float(channels);
    }
    return mono;
}

AudioEnergyEnvelope AudioEnergyEnvelope::fromSamples(
    const std::vector<float>& samples, double sampleRate, double hopSeconds, std::optional<double> duration)
{
    const double length = duration ? *duration : (sampleRate > 1 ? double(samples.size()) / sampleRate : 0.0);
    Accumulator accumulator(sampleRate, hopSeconds);
    accumulator.add(samples.data(), qsizetype(samples.size()));
    return accumulator.finish(length);
}

AudioEnergyEnvelope AudioEnergyEnvelope::fromSource(
    AudioSampleSource& source, double hopSeconds, MonoFold fold, std::optional<double> duration)
{
    const int channels = std::max(1, source.channelCount());
    const double rate = std::max(1, source.sampleRate());
    Accumulator accumulator(rate, hopSeconds);
    std::vector<float> buffer(std::size_t(kReadFrames * channels));
    std::vector<float> mono(static_cast<std::size_t>(kReadFrames));
    qsizetype framesRead = 0;
    while (const qsizetype frames = source.read(buffer.data(), kReadFrames)) {
        framesRead += frames;
        if (channels == 1) {
            accumulator.add(buffer.data(), frames);
            continue;
        }
        for (qsizetype i = 0; i < frames; ++i) {
            float sum = 0;
            for (int c = 0; c < channels; ++c) {
                const float x = buffer[std::size_t(i * channels + c)];
                sum += fold == MonoFold::meanMagnitude ? std::fabs(x) : x;
            }
            mono[std::size_t(i)] = sum / float(channels);
        }
        accumulator.add(mono.data(), frames);
    }
    return accumulator.finish(duration ? *duration : double(framesRead) / rate);
}

AudioEnergyEnvelope AudioEnergyEnvelope::load(
    const QString& path, double hopSeconds, const AudioSampleSourceOpener& open)
{
    const bool audioFile = isAudioFile(path);
    const std::unique_ptr<AudioSampleSource> source
        = open(path, audioFile ? AudioSampleChannels::stereo : AudioSampleChannels::mono);
    if (!source) {
        AudioEnergyEnvelope empty;
        empty.hopSeconds = std::max(hopSeconds, 0.004);
        return empty;
    }
    if (audioFile)
        return fromSource(*source, hopSeconds, MonoFold::meanMagnitude, std::nullopt);
    return fromSource(*source, hopSeconds, MonoFold::engineMix, std::max(source->durationSeconds(), 0.001));
}

qsizetype AudioEnergyEnvelope::bin(double seconds) const
{
    if (energies.empty())
        return 0;
    // A time on a hop boundary belongs to that hop even when rounding left it a hair short
    // (1.15 - 0.28 is 0.86999... and would fall into the hop before 0.87).
    const double index = std::floor(seconds / hopSeconds + kBoundarySlack);
    if (!(index > 0))
        return 0;
    const double last = double(energies.size() - 1);
    return qsizetype(std::min(index, last));
}

std::optional<double> AudioEnergyEnvelope::lastOnset(double before, double earliest, double latest) const
{
    if (energies.empty())
        return std::nullopt;
    const float loudest = peakEnergy;
    if (!(loudest > 0.004f))
        return std::nullopt;
    const double lo = std::min(earliest, latest);
    const double hi = std::max(earliest, latest);
    const qsizetype first = bin(lo);
    const qsizetype last = bin(hi);
    const float high = std::max(0.14f * loudest, 0.02f);
    const float low = high > 0.02f ? 0.45f * high : 0.009f;
    const qsizetype cursor = bin(std::min(before, hi));
    const qsizetype scanEnd = std::min(cursor, last);

    std::optional<qsizetype> onset;
    for (qsizetype k = first + 1; k <= scanEnd; ++k) {
        if (energies[std::size_t(k)] >= high && energies[std::size_t(k - 1)] < low)
            onset = k;
    }
    if (onset)
        return std::clamp(double(*onset) * hopSeconds, lo, hi);

    const qsizetype start = std::clamp(cursor, first, std::max(first, last));
    if (energies[std::size_t(start)] < high)
        return std::nullopt;
    qsizetype run = start;
    while (run > first && energies[std::size_t(run - 1)] >= low)
        --run;
    const double time = double(run) * hopSeconds;
    if (time >= lo && time <= hi)
        return time;
    return std::nullopt;
}

std::optional<double> AudioEnergyEnvelope::nearestTransient(double around, double window) const
{
    if (energies.empty())
        return std::nullopt;
    const float loudest = peakEnergy;
    if (!(loudest > 0.008f))
        return std::nullopt;
    const double reach = std::max(window, 0.02);
    const qsizetype lo = bin(around - reach);
    const qsizetype hi = bin(around + reach);
    if (hi <= lo + 1)
        return std::nullopt;

    std::vector<float> range(energies.begin() + lo, energies.begin() + hi + 1);
    const float localPeak = *std::max_element(range.begin(), range.end());
    std::sort(range.begin(), range.end());
    const float median = range[range.size() / 2];
    const float threshold = std::max({ 0.02f, 2.2f * median, 0.42f * localPeak });

    std::optional<qsizetype> best;
    float bestScore = 0;
    for (qsizetype k = lo + 1; k < hi; ++k) {
        const float e = energies[std::size_t(k)];
        const float next = k + 1 < qsizetype(energies.size()) ? energies[std::size_t(k + 1)] : e;
        if (e < threshold || e < energies[std::size_t(k - 1)] || e < next)
            continue;
        const float distance = float(std::fabs(double(k) * hopSeconds - around));
        const float score = e / (distance + 0.015f);
        if (!best || score > bestScore) {
            best = k;
            bestScore = score;
        }
    }
    if (!best)
        return std::nullopt;
    return double(*best) * hopSeconds;
}

} // namespace velotrine
