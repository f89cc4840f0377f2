#include "Platform/Media/EncoderPicturePool.h"

#include "Platform/Media/Bgra420Conversion.h"
#include "Platform/Media/MediaFailure.h"

#include <algorithm>
#include <chrono>
#include <iterator>

namespace velotrine {

namespace {

// Frames kept for reuse: enough for every picture in flight, so the pool never grows without
// bound when the encoder falls behind.
constexpr std::size_t kKeptFrames = 32;

// What an encoder frame holds, carried with it (its opaque_ref, which travels with the frame
// and its copies): the conversion of the underlay of this QImage::cacheKey except within one
// span of each pair of rows (0: unknown), and of which drawing.
struct HeldConversion {
    qint64 underlayKey = 0;
    RowSpans pairs;
    std::uint64_t drawing = 0; // the drawn buffer's drawing it converts (UnderlayNote), 0: unknown
};

void releaseHeld(void*, uint8_t* data) { delete reinterpret_cast<HeldConversion*>(data); }

// The frame's record, made empty when it has none; null when memory runs out.
HeldConversion* heldConversion(AVFrame* frame)
{
    if (!frame->opaque_ref) {
        auto* held = new HeldConversion;
        frame->opaque_ref
            = av_buffer_create(reinterpret_cast<uint8_t*>(held), sizeof(HeldConversion), releaseHeld, nullptr, 0);
        if (!frame->opaque_ref) {
            delete held;
            return nullptr;
        }
    }
    return reinterpret_cast<HeldConversion*>(frame->opaque_ref->data);
}

std::uint64_t heldDrawing(const AVFrame* frame)
{
    return frame->opaque_ref ? reinterpret_cast<const HeldConversion*>(frame->opaque_ref->data)->drawing : 0;
}

// The spans of each pair of rows of `rows` together.
RowSpans pairSpans(const RowSpans& rows)
{
    RowSpans pairs(rows.size() / 2, { 0, 0 });
    for (std::size_t pair = 0; pair < pairs.size(); ++pair)
        pairs[pair] = spanUnion(rows[2 * pair], rows[2 * pair + 1]);
    return pairs;
}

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

ffmpeg::Frame EncoderPicturePool::takeFrame(const std::vector<std::uint64_t>& drawings)
{
    ffmpeg::Frame frame;
    {
        std::lock_guard lock(m_mutex);
        if (!m_frames.empty()) {
            // The frame that holds the first of the drawings one holds, else the last given back.
            auto chosen = std::prev(m_frames.end());
            for (const std::uint64_t drawing : drawings) {
                const auto holding = std::find_if(m_frames.begin(), m_frames.end(),
                    [drawing](const ffmpeg::Frame& kept) { return heldDrawing(kept.get()) == drawing; });
                if (holding != m_frames.end()) {
                    chosen = holding;
                    break;
                }
            }
            frame = std::move(*chosen);
            m_frames.erase(chosen);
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

std::unique_ptr<VideoFrameConverter> EncoderPicturePool::takeConverter()
{
    {
        std::lock_guard lock(m_mutex);
        if (!m_converters.empty()) {
            std::unique_ptr<VideoFrameConverter> converter = std::move(m_converters.back());
            m_converters.pop_back();
            return converter;
        }
    }
    // One thread per converter: the parallelism is the threads converting at once.
    return std::make_unique<VideoFrameConverter>(m_width, m_height, m_format, 1);
}

void EncoderPicturePool::giveBack(std::unique_ptr<VideoFrameConverter> converter)
{
    std::lock_guard lock(m_mutex);
    m_converters.push_back(std::move(converter));
}

ffmpeg::Frame EncoderPicturePool::convert(const VideoFrameView& picture)
{
    const auto started = std::chrono::steady_clock::now();
    ffmpeg::Frame frame = takeFrame();
    if (HeldConversion* held = heldConversion(frame.get()))
        *held = {};
    std::unique_ptr<VideoFrameConverter> converter = takeConverter();
    const bool converted = converter->convert(picture, frame.get());
    giveBack(std::move(converter));
    if (!converted)
        throw mediaFailure(m_failureKind, QStringLiteral("Cannot convert the picture"));
    m_convertNanoseconds
        += std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now() - started).count();
    return frame;
}

ffmpeg::Frame EncoderPicturePool::convert(const QImage& image, const UnderlayNote* note)
{
    const bool direct = note && image.format() == QImage::Format_ARGB32_Premultiplied && m_format == AV_PIX_FMT_YUV420P
        && image.width() == m_width && image.height() == m_height;
    const bool knowsUnderlay = direct && note->knows(image.height());
    if (!direct)
        return convert(image);
    const auto started = std::chrono::steady_clock::now();
    const std::vector<std::uint64_t> earlier = note->drawingsWithKnownChanges(image.height());
    ffmpeg::Frame frame = takeFrame(earlier);
    HeldConversion* held = heldConversion(frame.get());
    RowSpans pairs = knowsUnderlay ? pairSpans(note->rows) : RowSpans();
    const VideoFrameView view { image.constBits(), image.width(), image.height(), image.bytesPerLine(), true };
    if (held && held->drawing != 0 && std::find(earlier.begin(), earlier.end(), held->drawing) != earlier.end()) {
        // It holds an earlier drawing of the buffer, which equals this one but on the rows
        // changed since.
        convertBgraToYuv420Bt709Within(view, frame.get(), pairSpans(note->rowsChangedSince(held->drawing)));
    } else if (held && knowsUnderlay && held->underlayKey == note->underlayKey && held->pairs.size() == pairs.size()) {
        // Where the frame differed before it holds that picture: converted again too.
        RowSpans converting = pairs;
        for (std::size_t pair = 0; pair < converting.size(); ++pair)
            converting[pair] = spanUnion(converting[pair], held->pairs[pair]);
        convertBgraToYuv420Bt709Within(view, frame.get(), converting);
    } else {
        std::unique_ptr<VideoFrameConverter> converter = takeConverter();
        const bool converted = converter->convert(view, frame.get());
        giveBack(std::move(converter));
        if (!converted)
            throw mediaFailure(m_failureKind, QStringLiteral("Cannot convert the picture"));
    }
    if (held) {
        held->underlayKey = knowsUnderlay ? note->underlayKey : 0;
        held->pairs = std::move(pairs);
        held->drawing = note->drawing();
    }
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
