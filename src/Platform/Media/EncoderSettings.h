#pragma once

#include "Core/Utilities/VelotrineError.h"

#include <QString>

#include <cstdint>
#include <optional>

namespace velotrine {

// Video codecs the movie writer can produce. ProRes 4444 keeps an alpha channel. MPEG-4 Part 2
// is FFmpeg's own encoder, for proxies where libx264 is not installed.
enum class VideoCodec { h264, hevc, proRes422, proRes4444, mpeg4 };

enum class MovieContainer { mp4, mov, m4a };

struct VideoEncoderSettings {
    VideoCodec codec = VideoCodec::h264;
    int width = 0; // output size; 4:2:0 codecs need even sides
    int height = 0;
    int frameRate = 30; // nominal rate for rate control; timestamps decide the real timing
    int keyFrameInterval = 30; // frames between key frames at most
    std::int64_t bitRate = 0; // bits per second; 0 leaves the codec's default (ProRes ignores it)
    QString profile; // "main" or "high" for H.264, "main" for HEVC; empty gives the default
    QString preset = QStringLiteral("veryfast"); // x264/x265 speed preset
    QString encoderOptions; // x264 only: options over the preset ("weightp=1"), joined by ':'
    bool allowFrameReordering = false; // B-frames
    int threads = 0; // encoder threads; 0 picks one per core
    // x264 only: threads that share the look-ahead's analysis of the pictures to come; 0 leaves
    // x264's own choice (a third of the threads at the fast presets).
    int lookaheadThreads = 0;

    bool operator==(const VideoEncoderSettings&) const = default;
};

struct AudioEncoderSettings {
    int sampleRate = 48000;
    int channels = 2;
    std::int64_t bitRate = 192000; // AAC

    bool operator==(const AudioEncoderSettings&) const = default;
};

class AudioEncoder;
class AudioStreamCopy;

// Where the movie file goes while it is written.
enum class OutputPlacement {
    // A temporary file beside the destination, renamed into place by finish(): a failure or
    // cancel leaves the previous file and no partial one (exports).
    temporaryThenRename,
    // The destination itself, so that a crash leaves what was written so far (recordings,
    // with fragments).
    inPlace,
};

struct MovieWriterSettings {
    MovieContainer container = MovieContainer::mov;
    std::optional<VideoEncoderSettings> video;
    // Audio encoded by the writer itself from writeAudio().
    std::optional<AudioEncoderSettings> audio;
    // Audio already encoded by an encoder the caller owns, muxed from writeAudioPacket();
    // lets one encoder feed several files. Exclusive with `audio`; must outlive the writer.
    const AudioEncoder* audioPacketsFrom = nullptr;
    // Audio copied from a source stream, muxed from writeAudioPacket() in the copy's time
    // base. Exclusive with the two above; must outlive the writer.
    const AudioStreamCopy* audioCopiedFrom = nullptr;
    // Writes self-contained fragments (one per key frame, or per second for audio only), so
    // a file cut short by a crash plays up to its last fragment.
    bool fragmented = false;
    // Puts the index first for playback over a network; ignored with fragments.
    bool fastStart = false;
    OutputPlacement placement = OutputPlacement::temporaryThenRename;
    // The kind of VelotrineError the writer throws (recordingFailed or exportFailed).
    VelotrineError::Kind failureKind = VelotrineError::Kind::exportFailed;
};

} // namespace velotrine
