#pragma once

#include "Core/Media/AudioMix.h"
#include "Core/Media/Composition.h"
#include "Platform/Media/EncoderSettings.h"

#include <QString>

#include <cstdint>
#include <memory>
#include <optional>

struct AVCodecParameters;
struct AVPacket;
struct AVRational;

namespace velotrine {

namespace ffmpeg {
struct PacketDeleter;
} // namespace ffmpeg

// Where the sound of a span is one source's samples, unchanged: one media segment of one
// track, at its own speed and a gain of exactly 1 throughout, playing from the span's start
// and silence after it. Samples are at 48 kHz on the source's own timeline (as the composition
// reader plays them).
struct AudioStreamCopySpan {
    static constexpr int kSampleRate = 48000;

    QString filePath;
    int streamIndex = -1;
    std::int64_t startSample = 0; // the source's sample at the span's start
    std::int64_t endSample = 0; // the source's sample where the sound stops
    bool endsWithTheSpan = true; // false: the segment ends inside the span, silence follows

    bool operator==(const AudioStreamCopySpan&) const = default;
};

// The span's sound as a copy of one source, or none when anything else plays or shapes it:
// no audible segment, two of them (on one track or several), a speed change, a volume other
// than 1 anywhere the segment plays, sound starting after the span's start. Pure.
std::optional<AudioStreamCopySpan> audioStreamCopySpan(
    const Composition& composition, const AudioMix& mix, CompositionTimeRange span);

// The export's sound copied packet by packet from its one source instead of decoded, mixed
// and encoded again: no generation loss and no encoder cost. It copies only when the packets
// hold exactly the samples the encode road would mix (before it holds them to -1...1) and the
// stream is what the export writes: AAC-LC at the export's rate and channel layout, at no more
// than its bit rate (the header's and the copied packets' own), the span's start on a packet
// boundary, the packets contiguous, and a silent tail starting on a boundary or at the
// stream's end. Anything unknown is no copy.
//
// The packet before the start goes first, timed before 0, as the priming the player drops
// (its edit list), so the first kept packet decodes exactly; the last packet is cut to the
// span's end by its duration. Timestamps count from the span's start, in timeBase().
//
// Threads: one at a time.
class AudioStreamCopy {
public:
    // The copy of `span` when the stream allows it (else null; never throws).
    static std::unique_ptr<AudioStreamCopy> open(const AudioStreamCopySpan& span, const AudioEncoderSettings& target);
    ~AudioStreamCopy();
    AudioStreamCopy(const AudioStreamCopy&) = delete;
    AudioStreamCopy& operator=(const AudioStreamCopy&) = delete;

    // The source stream's codec parameters (extradata included), for the output stream.
    const AVCodecParameters* codecParameters() const;
    // The packets' time base: the source stream's.
    AVRational timeBase() const;

    // The next packet in order, null after the last; a source that can no longer be read ends
    // there (logged), as the encode road's sound does.
    std::unique_ptr<AVPacket, ffmpeg::PacketDeleter> next();

private:
    struct Source;
    explicit AudioStreamCopy(std::unique_ptr<Source> source);

    std::unique_ptr<Source> m_source;
};

} // namespace velotrine
