#pragma once

#include "Core/Audio/AudioSampleSource.h"

#include <QFuture>
#include <QString>
#include <QThreadPool>

#include <functional>
#include <vector>

namespace velotrine {

// Peak levels of a media file's sound, one per bin, scaled to 0...1, for drawing waveforms.
// The track is read once; the running list of block peaks halves (and the block length
// doubles) whenever it grows to 16 x bins, so memory stays bounded for any length.
// Requests run one after another on the generator's own thread.
class WaveformGenerator {
public:
    struct Waveform {
        std::vector<float> samples; // one per bin; empty when there is nothing to draw
        double duration = 0; // seconds; at least 0.001 when the file has sound
        bool operator==(const Waveform&) const = default;
    };

    // Folds one track's samples into block peaks.
    class Accumulator {
    public:
        Accumulator(int bins, double durationSeconds);
        void add(const float* samples, qsizetype count);
        // Closes the last block and folds the blocks into the bins.
        std::vector<float> finish();
        qsizetype blockCount() const { return qsizetype(m_blocks.size()); }
        // The most blocks the list has held at once (at most 16 x bins + 1).
        qsizetype largestBlockCount() const { return m_largestBlockCount; }
        qsizetype blockLength() const { return m_blockLength; }
        int bins() const { return m_bins; }

    private:
        int m_bins;
        qsizetype m_blockLength;
        std::vector<float> m_blocks;
        qsizetype m_blockCount = 0; // samples in the current block
        float m_blockPeak = 0;
        float m_peak = 0;
        qsizetype m_largestBlockCount = 0;
    };

    // The bin count actually produced: at least 32.
    static int effectiveBins(int requested);

    // `open` is the media engine's audio opener (mono output). `beforeEachRequest`, when set,
    // runs first on the generator's thread for each request (a caller lowers that thread's
    // priority there).
    explicit WaveformGenerator(AudioSampleSourceOpener open, std::function<void()> beforeEachRequest = {});
    ~WaveformGenerator();

    // Runs on the generator's thread; the future gives the waveform or rethrows the
    // opener's error unchanged.
    QFuture<Waveform> generate(const QString& path, int bins);
    // The same work on the calling thread.
    Waveform generateNow(const QString& path, int bins) const;
    // Waveform of an open source (mono), with its duration.
    static Waveform fromSource(AudioSampleSource& source, int bins);

private:
    AudioSampleSourceOpener m_open;
    std::function<void()> m_beforeEachRequest;
    QThreadPool m_pool;
};

} // namespace velotrine
