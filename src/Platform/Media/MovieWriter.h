#pragma once

#include "Platform/Media/AudioEncoder.h"
#include "Platform/Media/EncoderSettings.h"
#include "Platform/Media/VideoFrameView.h"

#include <QImage>
#include <QString>

#include <cstdint>
#include <limits>
#include <memory>
#include <optional>

struct AVCodecContext;
struct AVCodecParameters;
struct AVFrame;
struct AVPacket;
struct AVRational;
struct AVStream;

namespace velotrine {

// Writes one movie (or audio-only file): H.264 (libx264), HEVC (libx265, tagged hvc1),
// ProRes 422 or 4444 with alpha (prores_ks) from BGRA pictures, and AAC audio, into MP4,
// MOV or M4A with BT.709 colour tags. Video is written at the timestamps it is given
// (variable frame rate); they must rise strictly. Shared by the screen recorder and the
// export encoder. Not thread-safe: one thread owns a writer from creation to finish().
class EncoderPicturePool;
class VideoFrameConverter;

namespace ffmpeg {
struct FrameDeleter;
} // namespace ffmpeg

class MovieWriter {
public:
    enum class Status { writing, completed, failed, cancelled };
    // No picture written yet (FFmpeg's "no timestamp").
    static constexpr std::int64_t kNoTimestamp = std::numeric_limits<std::int64_t>::min();

    // Opens the output (a temporary file beside `path`, or `path` itself; see
    // OutputPlacement). Throws VelotrineError of settings.failureKind.
    MovieWriter(const QString& path, const MovieWriterSettings& settings);
    // A writer that was neither finished nor cancelled is cancelled.
    ~MovieWriter();
    MovieWriter(const MovieWriter&) = delete;
    MovieWriter& operator=(const MovieWriter&) = delete;

    const QString& path() const { return m_path; }
    const MovieWriterSettings& settings() const { return m_settings; }
    Status status() const { return m_status; }
    // The reason of the last failure, empty while all went well.
    const QString& lastError() const { return m_lastError; }
    // The file itself could not be written (a full or failing disk), as opposed to a packet or
    // stream the container refused.
    bool fileWriteFailed() const;

    // Encodes one picture shown from `seconds` on (the movie's time 0 is the first picture's
    // time when that is 0). Throws on a non-rising time or an encoder or disk failure, and
    // the writer's status becomes failed.
    void writeVideo(const VideoFrameView& frame, double seconds);
    void writeVideo(const QImage& image, double seconds);
    // A picture already in the encoder's format, made by picturePool() on any thread; the
    // frame goes back to the pool once encoded.
    void writeEncoderPicture(std::unique_ptr<AVFrame, ffmpeg::FrameDeleter> picture, double seconds);
    // Where pictures are converted to the encoder's format off the writer's thread; null for
    // a writer without video. Lives as long as the writer.
    EncoderPicturePool* picturePool() const { return m_picturePool.get(); }

    // H.264 only: goes on with the preset and encoder options of `video` (its other fields must
    // equal the writer's). The new encoder starts with a key frame; what the old one still holds
    // is written first. False, and the old encoder kept, when the new one's stream parameters
    // would differ from those the file announced. Throws as writes do.
    bool switchVideoEncoder(const VideoEncoderSettings& video);

    // Audio the writer encodes itself (settings.audio): interleaved float samples of
    // settings.audio->channels channels, continuous from the start.
    void writeAudio(const float* interleaved, qsizetype frames);
    // Audio encoded elsewhere (settings.audioPacketsFrom) or copied (settings.audioCopiedFrom):
    // a packet of that encoder or copy, in its time base.
    void writeAudioPacket(const AVPacket& packet);

    // A fragmented file only: ends the current fragment now, so that everything muxed so far
    // is on disk as a complete fragment that a file cut short by a crash still plays. Does
    // nothing (false) before every stream has a packet, so the index the first fragment writes
    // still trims the encoders' priming. Throws as writes do. A fragmented file whose write
    // fails (a full disk) is cut back to its last whole fragment, so it still opens.
    bool flushFragment();

    // Flushes the encoders, completes the file and, for a temporary file, renames it into
    // place. Throws when that fails; the status is then failed and a temporary file removed.
    void finish();
    // Stops writing and removes the output (the temporary file, or the file itself when
    // written in place).
    void cancel();

    // Pictures encoded, and the time spent converting (on the writer's thread; the pool counts
    // its own) and encoding (writing included) them.
    std::int64_t videoFramesWritten() const { return m_videoFrames; }
    std::int64_t convertNanoseconds() const { return m_convertNanoseconds; }
    std::int64_t encodeNanoseconds() const { return m_encodeNanoseconds; }

private:
    void openVideo(const VideoEncoderSettings& video);
    void openAudioStream(const AVCodecContext* encoder);
    void openCopiedAudioStream(const AVCodecParameters* parameters, AVRational timeBase);
    AVStream* addAudioStream(AVRational timeBase);
    void encodeVideo(AVFrame* frame);
    std::int64_t checkedVideoPts(double seconds);
    void muxPacket(AVPacket& packet, AVRational sourceTimeBase, AVStream* stream);
    void closeOutput();
    [[noreturn]] void fail(const QString& what, int code);
    [[noreturn]] void fail(const QString& message);
    void requireWriting() const;

    void dropWrittenFile();
    void noteWholeBoxes();
    void cutToWholeBoxes();

    QString m_path;
    QString m_writePath;
    // An unlinked temporary (O_TMPFILE) written through /proc/self/fd, so a killed export
    // leaves nothing; -1 when the temporary has a name (or the file is written in place).
    int m_anonymousFd = -1;
    MovieWriterSettings m_settings;
    Status m_status = Status::writing;
    QString m_lastError;

    struct Codec;
    std::unique_ptr<Codec> m_codec;
    bool m_headerWritten = false;
    // A fragmented file only: where its last whole fragment (or its header) ends on disk.
    std::int64_t m_wholeBoxesEnd = 0;

    AVStream* m_videoStream = nullptr;
    std::unique_ptr<VideoFrameConverter> m_converter;
    std::unique_ptr<EncoderPicturePool> m_picturePool;
    std::int64_t m_lastVideoPts = kNoTimestamp;
    std::int64_t m_videoFrameDuration = 1;
    std::int64_t m_videoFrames = 0;
    std::int64_t m_convertNanoseconds = 0;
    std::int64_t m_encodeNanoseconds = 0;

    std::unique_ptr<AudioEncoder> m_ownAudio;
    AVStream* m_audioStream = nullptr;
    bool m_videoMuxed = false; // a packet of the stream reached the muxer
    bool m_audioMuxed = false;
};

} // namespace velotrine
