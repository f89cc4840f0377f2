#pragma once

#include "Core/Utilities/VelotrineError.h"
#include "Platform/Media/EncoderSettings.h"

#include <QtGlobal>

#include <cstdint>
#include <functional>
#include <memory>

struct AVCodecContext;
struct AVPacket;
struct AVRational;

namespace velotrine {

// AAC encoding of interleaved float samples through an audio FIFO of 1024-sample frames.
// Packets carry timestamps in 1 / sample rate, counted from the start sample.
// Not thread-safe: one thread feeds it.
class AudioEncoder {
public:
    using PacketSink = std::function<void(AVPacket& packet)>;

    // Throws VelotrineError of `failureKind` when the encoder cannot be opened.
    AudioEncoder(const AudioEncoderSettings& settings, VelotrineError::Kind failureKind);
    ~AudioEncoder();
    AudioEncoder(const AudioEncoder&) = delete;
    AudioEncoder& operator=(const AudioEncoder&) = delete;

    const AudioEncoderSettings& settings() const { return m_settings; }
    // For the writers this encoder feeds (Platform's own code): the opened codec.
    const AVCodecContext* codecContext() const;
    // The packets' time base, 1 / sample rate.
    AVRational timeBase() const;

    std::int64_t samplesWritten() const { return m_samplesWritten; }

    // Queues `frames` frames of interleaved float samples (settings().channels each) and
    // hands every packet that is ready to `sink`.
    void write(const float* interleaved, qsizetype frames, const PacketSink& sink);
    // Encodes what is left in the FIFO (a short last frame) and drains the encoder.
    void flush(const PacketSink& sink);

private:
    void encodeFrames(bool final, const PacketSink& sink);
    void drain(const PacketSink& sink);

    AudioEncoderSettings m_settings;
    VelotrineError::Kind m_failureKind;
    struct Codec;
    std::unique_ptr<Codec> m_codec;
    std::int64_t m_nextPts = 0;
    std::int64_t m_samplesWritten = 0;
    bool m_flushed = false;
};

} // namespace velotrine
