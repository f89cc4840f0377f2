#pragma once

#include <QString>

#include <cstdint>
#include <memory>
#include <vector>

struct AVChannelLayout;
struct AVFrame;

namespace velotrine {

enum class AudioReaderChannels { mono, stereo };

// Streams the decoded sound of one audio stream of a file as 48 kHz interleaved 32-bit float,
// mono or stereo as the caller asks, a chunk at a time (never the whole file in memory).
// Used for waveforms, energy analysis and every mix of the composition.
//
// Time: positions are seconds on the stream's own timeline (the timeline of a probe's
// MediaTrack and of composition source ranges). Output frame k after a seek to t plays at
// t + k / 48000: when the stream starts later than t the gap is given as silence, and sound
// before t (including a negative start) is dropped. Opening the file is a seek to 0.
//
// Channels: mono output is the average of all input channels; mono input played as stereo
// goes to both channels at full level; other layouts use libswresample's standard downmix.
//
// One thread at a time: the reader is not thread-safe, but separate readers are independent.
class AudioFileReader {
public:
    static constexpr int kSampleRate = 48000;

    // Opens `path` through ffmpeg::openMediaInput and picks the first audio stream, or
    // `streamIndex` when given. Throws VelotrineError (missingMedia) when the file cannot be
    // opened, has no such audio stream, or its decoder cannot start.
    AudioFileReader(const QString& path, AudioReaderChannels channels, int streamIndex = -1);
    ~AudioFileReader();
    AudioFileReader(const AudioFileReader&) = delete;
    AudioFileReader& operator=(const AudioFileReader&) = delete;

    int channelCount() const { return m_channels == AudioReaderChannels::mono ? 1 : 2; }
    int streamIndex() const { return m_streamIndex; }
    // The stream's length, from its header (0 when unknown).
    double durationSeconds() const { return m_durationSeconds; }
    // The time of the next frame read() gives.
    double positionSeconds() const { return double(m_positionFrames) / kSampleRate; }

    // Moves so the next read starts at `seconds` (below 0 counts as 0), sample exact: decoding
    // restarts a little earlier and the samples before `seconds` are dropped. Throws
    // VelotrineError (missingMedia) when the file cannot seek.
    void seek(double seconds);

    // Fills `destination` with up to `maxFrames` frames (channelCount() floats each). Returns
    // the frames written: fewer than asked only at the end of the stream, 0 after it. A packet
    // the decoder rejects is skipped, and a damaged tail ends the stream where it begins.
    qsizetype read(float* destination, qsizetype maxFrames);
    // The same into a new buffer of at most maxFrames × channelCount() floats.
    std::vector<float> read(qsizetype maxFrames);

    bool atEnd() const { return m_finished && m_pendingOffset >= m_pending.size() && m_silenceFrames == 0; }

private:
    void configureResampler(const AVChannelLayout& layout, int sampleFormat, int sampleRate);
    // Decodes until some output is pending or the stream is finished.
    void refill();
    void convert(const AVFrame* frame);
    void drainResampler();

    QString m_path;
    AudioReaderChannels m_channels;
    int m_streamIndex = -1;
    double m_durationSeconds = 0;
    struct Codec; // the demuxer, decoder and resampler
    std::unique_ptr<Codec> m_codec;
    int m_resamplerFormat = -1;
    int m_resamplerRate = 0;

    std::vector<float> m_pending; // interleaved output not yet read
    std::size_t m_pendingOffset = 0;
    int64_t m_positionFrames = 0; // output frames from time 0 to the next frame read
    bool m_aligning = true; // the next decoded frame fixes the output's time
    int64_t m_silenceFrames = 0; // silence owed before m_pending
    int64_t m_dropFrames = 0; // converted frames still to discard (before the seek time)
    bool m_demuxerDone = false;
    bool m_finished = false;
};

} // namespace velotrine
