#pragma once

#include <QString>

#include <functional>
#include <memory>

namespace velotrine {

enum class AudioSampleChannels { mono, stereo };

// Decoded sound of one audio track, read a chunk at a time as interleaved 32-bit floats at
// sampleRate(). The media engine supplies it (48 kHz, resampled from any rate); analysis in
// the core reads through it so it never sees a codec. One thread at a time.
class AudioSampleSource {
public:
    virtual ~AudioSampleSource() = default;

    virtual int sampleRate() const = 0;
    virtual int channelCount() const = 0;
    // The track's length from the file's header, 0 when unknown.
    virtual double durationSeconds() const = 0;
    // Fills up to maxFrames frames; fewer only at the end, 0 after it. Throws VelotrineError
    // when decoding fails.
    virtual qsizetype read(float* destination, qsizetype maxFrames) = 0;
};

// Opens the first audio track of a media file. Gives null when the file has no audio track;
// throws VelotrineError when the file cannot be opened or its decoder cannot start.
using AudioSampleSourceOpener
    = std::function<std::unique_ptr<AudioSampleSource>(const QString& path, AudioSampleChannels channels)>;

} // namespace velotrine
