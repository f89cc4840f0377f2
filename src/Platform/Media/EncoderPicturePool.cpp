#include "Platform/Media/EncoderPicturePool.h"

#include "Platform/Media/MediaFailure.h"

#include <chrono>

namespace velotrine {

namespace {

// Frames kept for reuse: enough for every picture in flight, so the pool never grows without
// bound when the encoder falls behind.
constexpr std::size_t kKeptFrames = 32;

} // namespace

EncoderPicturePool::EncoderPicturePool(const AVFrame& tags, VelotrineError::Kind failureKind)
    : m_width(tags.width)
    , m_height(tags.height)
    , m_format(AVPixelFormat(tags.format))
    , m_primaries(tags.color_primaries)
    , m_transfer(tags.color_trc)
    , m_space(tags.colorspace)
    , m_range(tags.color_range)
    , m_failureKind(failureKind)
{
}

ffmpeg::Frame EncoderPicturePool::takeFrame()
{
    ffmpeg::Frame frame;
    {
        std::lock_guard lock(m_mutex);
        if (!m_frames.empty()) {
            frame = std::move(m_frames.back());
            m_frames.pop_back();
        }
    }
    if (!frame) {
        frame = ffmpeg::makeFrame();
        if (!frame)
            throw mediaFailure(m_failureKind, QStringLiteral("Out of memory"));
        frame->format = m_format;
        frame->width = m_width;
        frame->height = m_height;
        frame->color_primaries = m_primaries;
        frame->color_trc = m_transfer;
        frame->colorspace = m_space;
        frame->color_range = m_range;
        if (const int allocated = av_frame_get_buffer(frame.get(), 0); allocated < 0)
            throw mediaFailure(m_failureKind, QStringLiteral("Out of memory"), allocated);
    }
    // An encoder that still holds the buffers makes this a copy, never a shared write.
    if (const int writable = av_frame_make_writable(frame.get()); writable < 0)
        throw mediaFailure(m_failureKind, QStringLiteral("Out of memory"), writable);
    return frame;
}

ffmpeg::Frame EncoderPicturePool::convert(const VideoFrameView& picture)
{
    const auto started = std::chrono::steady_clock::now();
    ffmpeg::Frame frame = takeFrame();
    std::unique_ptr<VideoFrameConverter> converter;
    {
        std::lock_guard lock(m_mutex);
        if (!m_converters.empty()) {
            converter = std::move(m_converters.back());
            m_converters.pop_back();
        }
    }
    // One thread per converter: the parallelism is the threads converting at once.
    if (!converter)
        converter = std::make_unique<VideoFrameConverter>(m_width, m_height, m_format, 1);
    const bool converted = converter->convert(picture, frame.get());
    {
        std::lock_guard lock(m_mutex);
        m_converters.push_back(std::move(converter));
    }
    if (!converted)
        throw mediaFailure(m_failureKind, QStringLiteral("Cannot convert the picture"));
    m_convertNanoseconds
        += std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now() - started).count();
    return frame;
}

ffmpeg::Frame EncoderPicturePool::convert(const QImage& image)
{
    if (image.format() == QImage::Format_ARGB32_Premultiplied || image.format() == QImage::Format_ARGB32
        || image.format() == QImage::Format_RGB32)
        return convert(VideoFrameView { image.constBits(), image.width(), image.height(), image.bytesPerLine(),
            image.format() == QImage::Format_ARGB32_Premultiplied });
    const QImage converted = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    return convert(VideoFrameView {
        converted.constBits(), converted.width(), converted.height(), converted.bytesPerLine(), true });
}

void EncoderPicturePool::recycle(ffmpeg::Frame frame)
{
    if (!frame || frame->width != m_width || frame->height != m_height || frame->format != m_format)
        return;
    std::lock_guard lock(m_mutex);
    if (m_frames.size() < kKeptFrames)
        m_frames.push_back(std::move(frame));
}

} // namespace velotrine
