#pragma once

#include "Core/Utilities/VelotrineError.h"
#include "Platform/Media/FFmpeg.h"
#include "Platform/Media/UnderlayNote.h"
#include "Platform/Media/VideoFrameConverter.h"

#include <QImage>

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

namespace velotrine {

// Pictures in the video encoder's own format, made on the threads that drew them so the
// encoder's thread only encodes: each conversion takes a converter and a frame from the pool
// (one converter per thread converting at once, frames reused once encoded), so a long export
// allocates no picture per frame. Thread-safe.
class EncoderPicturePool {
public:
    // Frames of the size and format, with the colour tags of `tags` (the writer's frame).
    EncoderPicturePool(const AVFrame& tags, VelotrineError::Kind failureKind);
    EncoderPicturePool(const EncoderPicturePool&) = delete;
    EncoderPicturePool& operator=(const EncoderPicturePool&) = delete;

    // The picture (premultiplied or straight BGRA, any size: fitted as VideoFrameConverter
    // does) in a writable frame of the encoder's format. Throws VelotrineError of the failure
    // kind for an empty picture or when memory runs out. Any thread.
    ffmpeg::Frame convert(const VideoFrameView& picture);
    ffmpeg::Frame convert(const QImage& image);
    // The same for a drawn frame with its buffer's note (UnderlayNote.h): an encoder frame
    // that holds the conversion of the same underlay converts again only the rows' spans the
    // note names now and those it held before; one that holds the conversion of an earlier
    // drawing of the buffer converts only the rows the note says changed since. The
    // bytes are those of the whole conversion. A null note, or one that knows nothing, converts
    // the whole frame.
    ffmpeg::Frame convert(const QImage& image, const UnderlayNote* note);
    // Gives a frame back once the encoder is done with it. Any thread.
    void recycle(ffmpeg::Frame frame);

    // Time spent converting, summed over threads.
    std::int64_t convertNanoseconds() const { return m_convertNanoseconds.load(); }

private:
    // A frame to convert into: one that holds the conversion of the first of `drawings` that
    // one free frame holds, else any.
    ffmpeg::Frame takeFrame(const std::vector<std::uint64_t>& drawings = {});
    std::unique_ptr<VideoFrameConverter> takeConverter();
    void giveBack(std::unique_ptr<VideoFrameConverter> converter);

    int m_width;
    int m_height;
    AVPixelFormat m_format;
    AVColorPrimaries m_primaries;
    AVColorTransferCharacteristic m_transfer;
    AVColorSpace m_space;
    AVColorRange m_range;
    VelotrineError::Kind m_failureKind;
    std::mutex m_mutex;
    std::vector<std::unique_ptr<VideoFrameConverter>> m_converters; // guarded by m_mutex
    std::vector<ffmpeg::Frame> m_frames; // guarded by m_mutex
    std::atomic<std::int64_t> m_convertNanoseconds { 0 };
};

} // namespace velotrine
