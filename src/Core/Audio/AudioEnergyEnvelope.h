#pragma once

#include "Core/Audio/AudioSampleSource.h"

#include <QString>

#include <optional>
#include <vector>

namespace velotrine {

// The loudness curve of one audio file: one energy per hop (10 ms in every use), the larger
// of the hop's RMS and 0.35 x its peak, with two queries that find where sound starts. The
// caption aligner and the click snapping use it. Building reads the file once, streaming;
// the queries are pure.
struct AudioEnergyEnvelope {
    std::vector<float> energies; // hop i covers the time from i x hopSeconds
    double hopSeconds = 0.01;
    double duration = 0.001; // seconds, at least 0.001
    float peakEnergy = 0; // the largest energy, filled when the envelope is made

    // Builds hop energies from mono samples as they stream in.
    class Accumulator {
    public:
        Accumulator(double sampleRate, double hopSeconds);
        void add(const float* monoSamples, qsizetype count);
        AudioEnergyEnvelope finish(double duration);
        qsizetype hopLength() const { return m_hopLength; }
        double hopSeconds() const { return m_hopSeconds; }

    private:
        double m_hopSeconds;
        qsizetype m_hopLength;
        std::vector<float> m_energies;
        double m_sumOfSquares = 0;
        float m_peak = 0;
        qsizetype m_count = 0;
    };

    // How several channels become one when reading a file: audio files take the mean of the
    // channels' magnitudes (a channel pair x, -x gives |x|); the sound of movies is mixed
    // down by the media engine (the mean of the signed samples).
    enum class MonoFold { meanMagnitude, engineMix };

    // Envelope of a media file's first audio track, resampled to 48 kHz by the media engine.
    // Audio files (wav, aif, aiff, caf, m4a, mp3, aac, flac) are folded by magnitude and timed
    // by the frames read; other files (movies) use the engine's mono mix and the track's
    // duration. No audio track gives no energies. The opener's errors pass through.
    static AudioEnergyEnvelope load(const QString& path, double hopSeconds, const AudioSampleSourceOpener& open);
    // Envelope of an open source; `duration` none means frames read / sample rate.
    static AudioEnergyEnvelope fromSource(
        AudioSampleSource& source, double hopSeconds, MonoFold fold, std::optional<double> duration);

    // Interleaved frames as one mono list: one channel as it is, several by the mean of
    // their magnitudes.
    static std::vector<float> monoSamples(const float* interleaved, qsizetype frames, int channels);
    // An envelope of given energies (tests and callers that computed them).
    static AudioEnergyEnvelope fromEnergies(std::vector<float> energies, double hopSeconds, double duration);
    static AudioEnergyEnvelope fromSamples(const std::vector<float>& samples, double sampleRate, double hopSeconds,
        std::optional<double> duration = std::nullopt);

    // Time to hop index, clamped to the hops; 0 without energies.
    qsizetype bin(double seconds) const;
    // The last place before `before` where sound rises out of quiet, within the range.
    std::optional<double> lastOnset(double before, double earliest, double latest) const;
    // The strongest short burst near `around`, favouring bursts close to it.
    std::optional<double> nearestTransient(double around, double window) const;

    bool operator==(const AudioEnergyEnvelope&) const = default;
};

} // namespace velotrine
