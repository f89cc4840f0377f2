#pragma once

#include <QImage>
#include <QSize>
#include <QString>
#include <QTransform>

#include <atomic>
#include <cstdint>
#include <exception>
#include <limits>
#include <memory>
#include <optional>

struct AVFrame;
struct AVPacket;
struct SwsContext;

namespace velotrine {

class DecodedRowChanges;
class PixelBufferPool;

namespace ffmpeg {
struct FrameDeleter;
struct SwsDeleter;
} // namespace ffmpeg

// Which decoded frame answers a request for a time.
enum class FrameSelection {
    nearest, // the frame whose timestamp is closest (thumbnails, scrubbing)
    atOrBefore // the frame on screen at that time: the last one presented at or before it
               // (composition playback and export; see Composition.h)
};

// A decoded frame whose conversion to its picture waits for a thread that needs it, so a
// decoding thread only decodes and the conversions run beside each other. The first call
// converts (exactly as the decoder would); later calls give the same picture. Any thread.
class PendingVideoPicture {
public:
    virtual ~PendingVideoPicture() = default;
    // Throws VelotrineError (missingMedia) when the picture cannot be made.
    virtual QImage picture() = 0;
};

struct DecodedVideoFrame {
    // Format_ARGB32_Premultiplied, oriented by the display matrix; marked in OpaquePictures
    // when the stream has no alpha.
    QImage image;
    double seconds; // presentation time on the stream's own timeline
    // Instead of the image, when the decoder defers conversions (setDefersConversion).
    std::shared_ptr<PendingVideoPicture> pending = nullptr;
    // FrameSelection::atOrBefore: the time of the frame after it, which the decoder read to
    // know this one is on screen (none after the last frame, nor for other selections).
    std::optional<double> nextSeconds;
};

// Decodes the pictures of one video stream of a file at given times. The base of the
// preview's frame grabber and of the export's composition reader.
//
// Frames come out as QImage Format_ARGB32_Premultiplied, converted with libswscale using
// BT.709 coefficients and the stream's colour range (limited or full), and turned upright by
// the stream's display matrix (a 90° matrix makes a 1920×1080 stream give 1080×1920 images).
//
// Seeking: a request the decoder can reach by decoding forward without passing a keyframe
// (the next frame, or a time a little ahead) is served sequentially; any other seeks to the
// keyframe at or before the time and decodes forward to the chosen frame. Times are
// compared with half a tick (1/1200 s) of tolerance, so a frame time rounded to 1/600 s
// still finds its frame. Before the first frame the first frame is given; past the last one
// the last frame.
//
// Threads: one at a time (not thread-safe); independent decoders may run in parallel.
class VideoFrameDecoder {
public:
    // A frame at time t is on screen from t - kTimeTolerance (half a tick of 1/600 s, so a
    // time rounded to ticks still finds its frame).
    static constexpr double kTimeTolerance = 1.0 / 1200.0;
    // No packet sent yet (FFmpeg's "no timestamp").
    static constexpr std::int64_t kNoTimestamp = std::numeric_limits<std::int64_t>::min();

    // Opens `path` through ffmpeg::openMediaInput and picks the first video stream (not
    // cover art), or `streamIndex`. `threadCount` 0 lets FFmpeg choose; a stream of at most
    // `oneThreadPixelRate` pixels a second (its natural size at its frame rate) decodes on one
    // thread. Throws VelotrineError (missingMedia) when the file cannot be opened, has no such
    // video stream, or its decoder cannot start.
    explicit VideoFrameDecoder(
        const QString& path, int streamIndex = -1, int threadCount = 0, double oneThreadPixelRate = 0);
    ~VideoFrameDecoder();
    VideoFrameDecoder(const VideoFrameDecoder&) = delete;
    VideoFrameDecoder& operator=(const VideoFrameDecoder&) = delete;

    int streamIndex() const { return m_streamIndex; }
    QSize naturalSize() const { return m_naturalSize; }
    QTransform preferredTransform() const { return m_preferredTransform; }
    double frameRate() const { return m_frameRate; }
    // Its natural size's pixels a second at its frame rate (0 when the rate is unknown).
    double pixelRate() const { return double(m_naturalSize.width()) * m_naturalSize.height() * m_frameRate; }
    // The threads asked of FFmpeg's decoder (0: its choice).
    int threadCount() const { return m_threadCount; }
    double durationSeconds() const { return m_durationSeconds; }

    // Frames are scaled (before orientation, keeping the aspect) to fit inside `size` as
    // displayed; an empty size, the default, keeps the natural size. Never enlarges.
    void setMaximumSize(QSize size);
    // Frames at exactly `size`, stretched if the aspect differs (the asset reader's output
    // size); an empty size, the default, follows setMaximumSize.
    void setExactSize(QSize size);
    // Whether frames are turned upright by the display matrix (the default); the asset reader
    // gives them in their stored orientation.
    void setAppliesDisplayMatrix(bool applies);
    // The size of the images given, oriented.
    QSize outputSize() const;
    // How many pictures' memory is kept for reuse once their images are gone (4 by
    // default): a reader holding more images at once keeps as many, so no picture's pages
    // are faulted in afresh.
    void setKeptPictures(int count);
    // Whether frames come as pending pictures, converted by whoever asks for them (off by
    // default). The decoded frame is held until then: a third of the picture's memory for
    // the 4:2:0 sources of recordings.
    void setDefersConversion(bool defers);
    // How many threads each conversion the decoder makes itself runs on (1 by default), for a
    // caller that waits on one picture (a scrub): libswscale's slices give the same pixels.
    void setConversionThreads(int threads);

    // The frame for `seconds`. Returns nullopt only when the stream yields no frame at all.
    // Throws VelotrineError (missingMedia) when the file cannot seek.
    std::optional<DecodedVideoFrame> frameAt(double seconds, FrameSelection selection = FrameSelection::nearest);

    // The frame after the one last given (the first frame of the stream, or after a seek the
    // frame found there), without seeking; nullopt at the end of the stream.
    std::optional<DecodedVideoFrame> nextFrame();

    // Whether the stream ran out before its stated length (a cut-off or damaged file): the
    // frames past that point are lost, and the last one decoded stands in for them.
    bool endedEarly() const { return m_endedEarly; }

    // For tests and benchmarks: how often the decoder sought, and how many frames it decoded.
    int seekCount() const { return m_seekCount; }
    qint64 decodedFrameCount() const { return m_decodedFrames; }
    // For tests and benchmarks: the pairs of rows its conversions have converted so far (a
    // whole picture counts all of its pairs), whichever threads ran them.
    qint64 convertedRowPairs() const;

private:
    std::unique_ptr<AVFrame, ffmpeg::FrameDeleter> decodeNext();
    void chooseDiscard(const AVPacket* packet);
    void seekTo(double seconds);
    bool reachableForward(double seconds) const;
    bool endsShortOfItsLength() const;
    double frameSeconds(const AVFrame* frame) const;
    DecodedVideoFrame present(const AVFrame* frame);
    // What a conversion needs of the decoder's state, copied so it may run elsewhere.
    struct Conversion {
        QString path;
        QSize scaled; // before the transform
        QTransform transform;
        int threads = 1;
    };
    // A picture's place in the decoder's run of pictures (DecodedRowChanges), by which its
    // conversion into a buffer holding another of the run converts only what differs.
    struct RunPlace {
        std::shared_ptr<const DecodedRowChanges> changes;
        std::int64_t ordinal = 0;
        std::shared_ptr<std::atomic<qint64>> convertedPairs; // the decoder's count
    };
    class DeferredConversion;
    Conversion conversion() const;
    static bool convertsInPart(const AVFrame* frame, const Conversion& how);
    RunPlace notePresented(const AVFrame* frame, const Conversion& how);
    static QImage convertFrame(const AVFrame* frame, const Conversion& how, const RunPlace& place,
        std::unique_ptr<SwsContext, ffmpeg::SwsDeleter>& scaler, int& scalerRange, PixelBufferPool& pixels);
    QTransform appliedTransform() const;
    void dropConvertedImage();
    void endRun();

    QString m_path;
    int m_streamIndex = -1;
    QSize m_naturalSize;
    QTransform m_preferredTransform; // rotation and flips only
    double m_frameRate = 0;
    int m_threadCount = 0;
    double m_durationSeconds = 0;
    double m_startSeconds = 0;
    bool m_endedEarly = false;
    QSize m_maximumSize;
    QSize m_exactSize;
    bool m_appliesDisplayMatrix = true;

    struct Codec; // the demuxer, decoder, scaler and the frames around the position
    std::unique_ptr<Codec> m_codec;
    int m_scalerRange = -1;

    bool m_currentGiven = false;
    bool m_demuxerDone = false;
    bool m_decoderDone = false;
    std::int64_t m_lastPacketTimestamp = kNoTimestamp; // decode timestamp of the last packet sent
    double m_lastFrameSeconds = 0;
    // While frameAt decodes towards its target (seconds, with the half tick): frames shown
    // before the latest frame sent at or before it are decoded only when others refer to them.
    std::optional<double> m_discardTarget;
    std::optional<double> m_keptBeforeTarget; // since the last seek

    // The image of the frame last converted (or its pending conversion), reused while the
    // same frame is asked for again.
    double m_imageSeconds = -1;
    QImage m_image;
    bool m_defersConversion = false;
    int m_conversionThreads = 1;
    std::shared_ptr<PendingVideoPicture> m_pending;

    int m_seekCount = 0;
    qint64 m_decodedFrames = 0;
};

// Why a file gave no picture, for a message that names the file itself: the reason of a
// decoder's error without the path it repeats ("the file is damaged and ..." for the
// opener's sentence about a damaged or unreadable file), or "no picture" when there was no
// error.
QString pictureFailureReason(const std::exception* error, const QString& path);

} // namespace velotrine
