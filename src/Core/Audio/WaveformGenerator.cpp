#include "Core/Audio/WaveformGenerator.h"
#include "Core/Utilities/ConcurrentRun.h"

#include <QPromise>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>
#include <cmath>

namespace velotrine {

namespace {

// Block lengths are chosen as if every track were 48 kHz; the list halving corrects the
// length for any other rate.
constexpr double kNominalRate = 48000;
constexpr float kSilencePeak = 0.004f;
constexpr qsizetype kWaveformReadFrames = 16384;

} // namespace

int WaveformGenerator::effectiveBins(int requested) { return std::max(requested, 32); }

WaveformGenerator::Accumulator::Accumulator(int bins, double durationSeconds)
    : m_bins(effectiveBins(bins))
{
    const double length = std::floor(kNominalRate * durationSeconds / (8.0 * m_bins));
    m_blockLength = std::max<qsizetype>(64, length >= 1e15 ? qsizetype(1e15) : qsizetype(length));
    m_blocks.reserve(std::size_t(std::min(8 * m_bins, 16384)));
}

void WaveformGenerator::Accumulator::add(const float* samples, qsizetype count)
{
    const std::size_t limit = std::size_t(16) * std::size_t(m_bins);
    for (qsizetype i = 0; i < count; ++i) {
        const float magnitude = std::fabs(samples[i]);
        ++m_blockCount;
        m_blockPeak = std::max(m_blockPeak, magnitude);
        m_peak = std::max(m_peak, magnitude);
        if (m_blockCount < m_blockLength)
            continue;
        const bool full = m_blocks.size() >= limit;
        m_blocks.push_back(m_blockPeak);
        m_largestBlockCount = std::max(m_largestBlockCount, qsizetype(m_blocks.size()));
        if (full) {
            std::size_t out = 0;
            for (std::size_t j = 0; j < m_blocks.size(); j += 2)
                m_blocks[out++] = j + 1 < m_blocks.size() ? std::max(m_blocks[j], m_blocks[j + 1]) : m_blocks[j];
            m_blocks.resize(out);
            m_blockLength *= 2;
        }
        m_blockCount = 0;
        m_blockPeak = 0;
    }
}

std::vector<float> WaveformGenerator::Accumulator::finish()
{
    if (m_blockCount > 0) {
        m_blocks.push_back(m_blockPeak);
        m_blockCount = 0;
        m_blockPeak = 0;
    }
    if (m_blocks.empty() || m_peak < kSilencePeak)
        return {};
    const qsizetype blocks = qsizetype(m_blocks.size());
    std::vector<float> values(static_cast<std::size_t>(m_bins));
    for (qsizetype k = 0; k < m_bins; ++k) {
        const qsizetype begin = blocks * k / m_bins;
        const qsizetype end = std::min(blocks, std::max(begin + 1, blocks * (k + 1) / m_bins));
        const float loudest = *std::max_element(m_blocks.begin() + begin, m_blocks.begin() + end);
        values[std::size_t(k)] = std::min(1.0f, loudest / m_peak);
    }
    return values;
}

WaveformGenerator::WaveformGenerator(AudioSampleSourceOpener open, std::function<void()> beforeEachRequest)
    : m_open(std::move(open))
    , m_beforeEachRequest(std::move(beforeEachRequest))
{
    m_pool.setMaxThreadCount(1);
    m_pool.setObjectName(QStringLiteral("WaveformGenerator"));
}

WaveformGenerator::~WaveformGenerator() { m_pool.waitForDone(); }

WaveformGenerator::Waveform WaveformGenerator::fromSource(AudioSampleSource& source, int bins)
{
    Waveform waveform;
    waveform.duration = std::max(source.durationSeconds(), 0.001);
    Accumulator accumulator(bins, waveform.duration);
    const int channels = std::max(1, source.channelCount());
    std::vector<float> buffer(std::size_t(kWaveformReadFrames * channels));
    try {
        while (const qsizetype frames = source.read(buffer.data(), kWaveformReadFrames))
            accumulator.add(buffer.data(), frames * channels);
    } catch (const std::exception&) {
        // A read that fails midway keeps what was collected.
    }
    waveform.samples = accumulator.finish();
    return waveform;
}

WaveformGenerator::Waveform WaveformGenerator::generateNow(const QString& path, int bins) const
{
    const std::unique_ptr<AudioSampleSource> source = m_open(path, AudioSampleChannels::mono);
    if (!source)
        return {};
    return fromSource(*source, bins);
}

QFuture<WaveformGenerator::Waveform> WaveformGenerator::generate(const QString& path, int bins)
{
    return runKeepingErrors(&m_pool, [this, path, bins] {
        if (m_beforeEachRequest)
            m_beforeEachRequest();
        return generateNow(path, bins);
    });
}

} // namespace velotrine
