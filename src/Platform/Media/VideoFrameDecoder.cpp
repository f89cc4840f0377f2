#include "Platform/Media/VideoFrameDecoder.h"

#include "Core/Utilities/VelotrineError.h"
#include "Platform/Imaging/OpaquePictures.h"
#include "Platform/Media/DecodedRowChanges.h"
#include "Platform/Media/FFmpeg.h"
#include "Platform/Media/FFmpegMediaProbe.h"
#include "Platform/Media/MediaInput.h"
#include "Platform/Media/PixelBufferPool.h"

#include <QFileInfo>
#include <QScopeGuard>

#include <algorithm>
#include <cmath>
#include <mutex>

namespace velotrine {

namespace {

constexpr double kHalfTick = VideoFrameDecoder::kTimeTolerance;
// Without a seek index, requests this far ahead are decoded forward rather than sought.
constexpr double kForwardWindowSeconds = 2.0;

[[noreturn]] void failDecode(const QString& path, const QString& reason, int code = 0)
{
    throw ffmpeg::mediaInputFailure(path, reason, code);
}

bool isFullRange(const AVFrame* frame)
{
    switch (frame->format) {
    case AV_PIX_FMT_YUVJ420P:
    case AV_PIX_FMT_YUVJ422P:
    case AV_PIX_FMT_YUVJ444P:
    case AV_PIX_FMT_YUVJ440P:
    case AV_PIX_FMT_YUVJ411P:
        return true;
    default:
        return frame->color_range == AVCOL_RANGE_JPEG;
    }
}

// Converts the runs of pairs of rows marked in `pairs` into `image`, each as a picture of its
// own: an unscaled 4:2:0 conversion reads a pair's two luma rows and one chroma row alone.
// Gives the number of pairs converted.
int convertPairs(SwsContext* scaler, const AVFrame* frame, const std::vector<uint8_t>& pairs, QImage& image)
{
    const int count = int(pairs.size());
    int converted = 0;
    for (int first = 0; first < count;) {
        if (!pairs[std::size_t(first)]) {
            ++first;
            continue;
        }
        int end = first + 1;
        while (end < count && pairs[std::size_t(end)])
            ++end;
        const uint8_t* source[4] = { frame->data[0] + std::ptrdiff_t(2 * first) * frame->linesize[0],
            frame->data[1] + std::ptrdiff_t(first) * frame->linesize[1],
            frame->data[2] + std::ptrdiff_t(first) * frame->linesize[2], nullptr };
        uint8_t* destination[4]
            = { image.bits() + qsizetype(2 * first) * image.bytesPerLine(), nullptr, nullptr, nullptr };
        const int destinationStride[4] = { int(image.bytesPerLine()), 0, 0, 0 };
        sws_scale(scaler, source, frame->linesize, 0, 2 * (end - first), destination, destinationStride);
        converted += end - first;
        first = end;
    }
    return converted;
}

// sws_getCachedContext from `frame` to BGRA at `scaled`, the conversion split over `threads`
// slices (libswscale makes those only through its options, and a slice's rows come out as one
// thread's would); a context of other parameters is made anew.
SwsContext* cachedScaler(SwsContext* context, const AVFrame* frame, QSize scaled, int threads)
{
    if (threads <= 1)
        return sws_getCachedContext(context, frame->width, frame->height, AVPixelFormat(frame->format), scaled.width(),
            scaled.height(), AV_PIX_FMT_BGRA, SWS_BICUBIC, nullptr, nullptr, nullptr);
    const std::pair<const char*, std::int64_t> options[] = { { "srcw", frame->width }, { "srch", frame->height },
        { "src_format", frame->format }, { "dstw", scaled.width() }, { "dsth", scaled.height() },
        { "dst_format", AV_PIX_FMT_BGRA }, { "sws_flags", SWS_BICUBIC }, { "threads", threads } };
    const bool same = context && std::all_of(std::begin(options), std::end(options), [context](const auto& option) {
        std::int64_t value = 0;
        return av_opt_get_int(context, option.first, 0, &value) >= 0 && value == option.second;
    });
    if (same)
        return context;
    sws_freeContext(context);
    SwsContext* made = sws_alloc_context();
    if (!made)
        return nullptr;
    for (const auto& [name, value] : options)
        av_opt_set_int(made, name, value, 0);
    if (sws_init_context(made, nullptr, nullptr) < 0) {
        sws_freeContext(made);
        return nullptr;
    }
    return made;
}

// Converts the whole of `frame` into `image`: on the context's slice threads when it has them,
// which sws_scale_frame alone uses (it writes into the image's memory, lent to it).
bool scaleInto(SwsContext* scaler, const AVFrame* frame, QImage& image, int threads)
{
    uint8_t* destination[4] = { image.bits(), nullptr, nullptr, nullptr };
    const int destinationStride[4] = { int(image.bytesPerLine()), 0, 0, 0 };
    if (threads <= 1)
        return sws_scale(scaler, frame->data, frame->linesize, 0, frame->height, destination, destinationStride) > 0;
    ffmpeg::Frame target = ffmpeg::makeFrame();
    target->format = AV_PIX_FMT_BGRA;
    target->width = image.width();
    target->height = image.height();
    target->data[0] = destination[0];
    target->linesize[0] = destinationStride[0];
    target->buf[0] = av_buffer_create(
        image.bits(), std::size_t(image.sizeInBytes()), [](void*, uint8_t*) {}, nullptr, 0);
    return target->buf[0] && sws_scale_frame(scaler, target.get(), frame) >= 0;
}

} // namespace

// The FFmpeg side, kept out of the header.
struct VideoFrameDecoder::Codec {
    ffmpeg::InputContext input;
    ffmpeg::CodecContext decoder;
    ffmpeg::Packet packet;
    ffmpeg::Sws scaler;
    ffmpeg::Frame current; // the frame last given, or the last one at or before a target
    ffmpeg::Frame lookahead; // the frame after current, once decoded
    // The converted pictures' memory, reused once the images made on it are gone: a frame
    // read ahead, one drawn and one to spare.
    std::shared_ptr<PixelBufferPool> pixels = PixelBufferPool::make(4);
    // The run of pictures presented since the last seek or change of the output, and the
    // decoded frame presented last in it.
    std::shared_ptr<DecodedRowChanges> changes;
    ffmpeg::Frame presented;
    std::shared_ptr<std::atomic<qint64>> convertedPairs = std::make_shared<std::atomic<qint64>>(0);
};

static_assert(VideoFrameDecoder::kNoTimestamp == AV_NOPTS_VALUE);

VideoFrameDecoder::VideoFrameDecoder(const QString& path, int streamIndex, int threadCount, double oneThreadPixelRate)
    : m_path(path)
    , m_codec(std::make_unique<Codec>())
{
    m_codec->input = ffmpeg::openMediaInput(path);
    m_codec->packet = ffmpeg::makePacket();
    if (streamIndex < 0) {
        for (unsigned index = 0; index < m_codec->input->nb_streams; ++index) {
            const AVStream* stream = m_codec->input->streams[index];
            if (stream->codecpar->codec_type == AVMEDIA_TYPE_VIDEO
                && !(stream->disposition & AV_DISPOSITION_ATTACHED_PIC)) {
                m_streamIndex = int(index);
                break;
            }
        }
    } else {
        m_streamIndex = streamIndex;
    }
    if (m_streamIndex < 0 || unsigned(m_streamIndex) >= m_codec->input->nb_streams
        || m_codec->input->streams[m_streamIndex]->codecpar->codec_type != AVMEDIA_TYPE_VIDEO)
        failDecode(path, QStringLiteral("no video stream"));
    for (unsigned index = 0; index < m_codec->input->nb_streams; ++index) {
        if (int(index) != m_streamIndex)
            m_codec->input->streams[index]->discard = AVDISCARD_ALL;
    }

    const AVStream* stream = m_codec->input->streams[m_streamIndex];
    m_naturalSize = QSize(stream->codecpar->width, stream->codecpar->height);
    const QTransform stored = ffmpeg::preferredTransform(stream);
    m_preferredTransform = QTransform(stored.m11(), stored.m12(), stored.m21(), stored.m22(), 0, 0);
    AVRational rate = stream->avg_frame_rate.num > 0 ? stream->avg_frame_rate : stream->r_frame_rate;
    m_frameRate = (rate.num > 0 && rate.den > 0) ? av_q2d(rate) : 0.0;
    m_startSeconds
        = stream->start_time != AV_NOPTS_VALUE ? ffmpeg::toSeconds(stream->start_time, stream->time_base) : 0.0;
    if (stream->duration != AV_NOPTS_VALUE && stream->duration > 0)
        m_durationSeconds = ffmpeg::toSeconds(stream->duration, stream->time_base);
    else if (m_codec->input->duration != AV_NOPTS_VALUE && m_codec->input->duration > 0)
        m_durationSeconds = double(m_codec->input->duration) / AV_TIME_BASE;

    m_threadCount = pixelRate() > 0 && pixelRate() <= oneThreadPixelRate ? 1 : threadCount;
    m_codec->decoder = ffmpeg::openStreamDecoder(path, stream, QStringLiteral("video"), m_threadCount);
}

VideoFrameDecoder::~VideoFrameDecoder() = default;

void VideoFrameDecoder::setMaximumSize(QSize size)
{
    if (size == m_maximumSize)
        return;
    m_maximumSize = size;
    dropConvertedImage();
}

void VideoFrameDecoder::setKeptPictures(int count)
{
    m_codec->pixels = PixelBufferPool::make(std::size_t(std::max(count, 1)));
}

void VideoFrameDecoder::setExactSize(QSize size)
{
    if (size == m_exactSize)
        return;
    m_exactSize = size;
    dropConvertedImage();
}

void VideoFrameDecoder::setAppliesDisplayMatrix(bool applies)
{
    if (applies == m_appliesDisplayMatrix)
        return;
    m_appliesDisplayMatrix = applies;
    dropConvertedImage();
}

void VideoFrameDecoder::setDefersConversion(bool defers)
{
    if (defers == m_defersConversion)
        return;
    m_defersConversion = defers;
    dropConvertedImage();
}

void VideoFrameDecoder::setConversionThreads(int threads) { m_conversionThreads = std::max(threads, 1); }

void VideoFrameDecoder::dropConvertedImage()
{
    m_imageSeconds = -1;
    m_image = QImage();
    m_pending.reset();
    endRun();
}

void VideoFrameDecoder::endRun()
{
    m_codec->changes.reset();
    m_codec->presented.reset();
}

QTransform VideoFrameDecoder::appliedTransform() const
{
    return m_appliesDisplayMatrix ? m_preferredTransform : QTransform();
}

QSize VideoFrameDecoder::outputSize() const
{
    if (!m_exactSize.isEmpty())
        return m_exactSize;
    QSize natural = m_naturalSize;
    const QTransform transform = appliedTransform();
    const bool turned = std::abs(transform.m12()) > std::abs(transform.m11());
    QSize shown = turned ? natural.transposed() : natural;
    if (!m_maximumSize.isEmpty() && !shown.isEmpty()
        && (shown.width() > m_maximumSize.width() || shown.height() > m_maximumSize.height())) {
        const double scale
            = std::min(double(m_maximumSize.width()) / shown.width(), double(m_maximumSize.height()) / shown.height());
        natural = QSize(std::max(1, int(std::lround(natural.width() * scale))),
            std::max(1, int(std::lround(natural.height() * scale))));
        shown = turned ? natural.transposed() : natural;
    }
    return shown;
}

double VideoFrameDecoder::frameSeconds(const AVFrame* frame) const
{
    const int64_t timestamp
        = frame->best_effort_timestamp != AV_NOPTS_VALUE ? frame->best_effort_timestamp : frame->pts;
    if (timestamp == AV_NOPTS_VALUE)
        return m_lastFrameSeconds + (m_frameRate > 0 ? 1.0 / m_frameRate : 0.0);
    return ffmpeg::toSeconds(timestamp, m_codec->input->streams[m_streamIndex]->time_base);
}

std::unique_ptr<AVFrame, ffmpeg::FrameDeleter> VideoFrameDecoder::decodeNext()
{
    ffmpeg::Frame frame = ffmpeg::makeFrame();
    while (!m_decoderDone) {
        const int received = avcodec_receive_frame(m_codec->decoder.get(), frame.get());
        if (received == 0) {
            ++m_decodedFrames;
            m_lastFrameSeconds = frameSeconds(frame.get());
            return frame;
        }
        if (received != AVERROR(EAGAIN)) {
            m_decoderDone = true;
            break;
        }
        if (m_demuxerDone) {
            m_decoderDone = true; // a decoder that wants input after the flush has nothing left
            break;
        }
        const int read = av_read_frame(m_codec->input.get(), m_codec->packet.get());
        if (read < 0) {
            // The end, or a damaged tail: drain what the decoder holds.
            m_demuxerDone = true;
            m_endedEarly = m_endedEarly || endsShortOfItsLength();
            avcodec_send_packet(m_codec->decoder.get(), nullptr);
            continue;
        }
        if (m_codec->packet->stream_index == m_streamIndex) {
            m_lastPacketTimestamp
                = m_codec->packet->dts != AV_NOPTS_VALUE ? m_codec->packet->dts : m_codec->packet->pts;
            chooseDiscard(m_codec->packet.get());
            // A packet the decoder rejects is skipped; the next keyframe recovers.
            avcodec_send_packet(m_codec->decoder.get(), m_codec->packet.get());
        }
        av_packet_unref(m_codec->packet.get());
    }
    return nullptr;
}

void VideoFrameDecoder::chooseDiscard(const AVPacket* packet)
{
    AVCodecContext* decoder = m_codec->decoder.get();
    decoder->skip_frame = AVDISCARD_DEFAULT;
    if (!m_discardTarget || packet->pts == AV_NOPTS_VALUE)
        return;
    const double seconds = ffmpeg::toSeconds(packet->pts, m_codec->input->streams[m_streamIndex]->time_base);
    // A frame shown before one already sent in full (at or before the target) is never the
    // frame chosen; when nothing refers to it, it need not be decoded at all.
    if (m_keptBeforeTarget && seconds < *m_keptBeforeTarget) {
        decoder->skip_frame = AVDISCARD_NONREF;
        return;
    }
    if (seconds <= *m_discardTarget)
        m_keptBeforeTarget = std::max(seconds, m_keptBeforeTarget.value_or(seconds));
}

bool VideoFrameDecoder::endsShortOfItsLength() const
{
    const AVStream* stream = m_codec->input->streams[m_streamIndex];
    const double frame = m_frameRate > 0 ? 1.0 / m_frameRate : 0.04;
    const double lastRead
        = m_lastPacketTimestamp != AV_NOPTS_VALUE ? ffmpeg::toSeconds(m_lastPacketTimestamp, stream->time_base) : -1.0;
    // The packets listed in the container's index (a movie's sample table) were all due.
    const int entries = avformat_index_get_entries_count(const_cast<AVStream*>(stream));
    if (entries > 0 && m_lastPacketTimestamp != AV_NOPTS_VALUE) {
        const AVIndexEntry* last = avformat_index_get_entry(const_cast<AVStream*>(stream), entries - 1);
        if (last && last->timestamp > m_lastPacketTimestamp)
            return true;
    }
    // Otherwise the stated length, with room for the last frames' own durations.
    return m_durationSeconds > 0.5 && lastRead < m_startSeconds + m_durationSeconds - std::max(0.5, 3 * frame);
}

bool VideoFrameDecoder::reachableForward(double seconds) const
{
    AVStream* stream = m_codec->input->streams[m_streamIndex];
    const int64_t target = ffmpeg::fromSeconds(seconds + kHalfTick, stream->time_base);
    const int keyframe = av_index_search_timestamp(stream, target, AVSEEK_FLAG_BACKWARD);
    if (!m_codec->current) {
        if (m_seekCount != 0)
            return false;
        // A fresh decoder reads from the first keyframe: past the next one a seek is cheaper.
        if (keyframe >= 0) {
            const AVIndexEntry* entry = avformat_index_get_entry(stream, keyframe);
            return entry && av_index_search_timestamp(stream, entry->timestamp - 1, AVSEEK_FLAG_BACKWARD) < 0;
        }
        return seconds <= m_startSeconds + kForwardWindowSeconds;
    }
    const double currentSeconds = frameSeconds(m_codec->current.get());
    if (seconds + kHalfTick < currentSeconds)
        return false;
    if (m_demuxerDone)
        return true;
    if (keyframe >= 0 && m_lastPacketTimestamp != kNoTimestamp) {
        const AVIndexEntry* entry = avformat_index_get_entry(stream, keyframe);
        // The keyframe before the target has been read already: decoding on is cheapest.
        return entry && entry->timestamp <= m_lastPacketTimestamp;
    }
    return seconds - currentSeconds <= kForwardWindowSeconds;
}

void VideoFrameDecoder::seekTo(double seconds)
{
    const AVStream* stream = m_codec->input->streams[m_streamIndex];
    // A keyframe's decode time may precede the target while its picture comes after it (B-frames);
    // step further back until the first picture decoded is not later than the target.
    for (double margin : { 0.0, 0.5, 2.0, 8.0 }) {
        const double at = std::max(seconds - margin, m_startSeconds);
        const int64_t timestamp = ffmpeg::fromSeconds(at, stream->time_base);
        int result = av_seek_frame(m_codec->input.get(), m_streamIndex, timestamp, AVSEEK_FLAG_BACKWARD);
        if (result < 0)
            result
                = av_seek_frame(m_codec->input.get(), m_streamIndex, timestamp, AVSEEK_FLAG_BACKWARD | AVSEEK_FLAG_ANY);
        if (result < 0)
            failDecode(m_path, QStringLiteral("cannot seek"), result);
        ++m_seekCount;
        avcodec_flush_buffers(m_codec->decoder.get());
        endRun();
        m_keptBeforeTarget.reset();
        m_demuxerDone = false;
        m_decoderDone = false;
        m_lastPacketTimestamp = kNoTimestamp;
        m_currentGiven = false;
        m_codec->lookahead.reset();
        m_codec->current = decodeNext();
        if (!m_codec->current || frameSeconds(m_codec->current.get()) <= seconds + kHalfTick || at <= m_startSeconds)
            return;
    }
}

std::optional<DecodedVideoFrame> VideoFrameDecoder::frameAt(double seconds, FrameSelection selection)
{
    m_discardTarget = seconds + kHalfTick;
    const auto endDiscard = qScopeGuard([this] { m_discardTarget.reset(); });
    if (!reachableForward(seconds))
        seekTo(seconds);
    if (!m_codec->current) {
        m_codec->current = decodeNext();
        m_currentGiven = false;
        if (!m_codec->current)
            return std::nullopt;
    }
    for (;;) {
        if (!m_codec->lookahead)
            m_codec->lookahead = decodeNext();
        if (!m_codec->lookahead || frameSeconds(m_codec->lookahead.get()) > seconds + kHalfTick)
            break;
        m_codec->current = std::move(m_codec->lookahead);
    }
    if (selection == FrameSelection::nearest && m_codec->lookahead) {
        const double before = seconds - frameSeconds(m_codec->current.get());
        const double after = frameSeconds(m_codec->lookahead.get()) - seconds;
        if (after < before)
            m_codec->current = std::move(m_codec->lookahead);
    }
    m_currentGiven = true;
    DecodedVideoFrame frame = present(m_codec->current.get());
    if (selection == FrameSelection::atOrBefore && m_codec->lookahead)
        frame.nextSeconds = frameSeconds(m_codec->lookahead.get());
    return frame;
}

std::optional<DecodedVideoFrame> VideoFrameDecoder::nextFrame()
{
    if (!m_codec->current || !m_currentGiven) {
        if (!m_codec->current)
            m_codec->current = decodeNext();
    } else {
        ffmpeg::Frame next = m_codec->lookahead ? std::move(m_codec->lookahead) : decodeNext();
        if (!next)
            return std::nullopt;
        m_codec->current = std::move(next);
    }
    if (!m_codec->current)
        return std::nullopt;
    m_currentGiven = true;
    return present(m_codec->current.get());
}

// A reference to the decoded frame, converted on the first thread that asks, with that
// thread's own scaler.
class VideoFrameDecoder::DeferredConversion final : public PendingVideoPicture {
public:
    DeferredConversion(const AVFrame* frame, Conversion how, RunPlace place, std::shared_ptr<PixelBufferPool> pixels)
        : m_frame(av_frame_clone(frame))
        , m_how(std::move(how))
        , m_place(std::move(place))
        , m_pixels(std::move(pixels))
    {
        if (!m_frame)
            failDecode(m_how.path, QStringLiteral("out of memory"));
    }

    QImage picture() override
    {
        std::lock_guard lock(m_mutex);
        if (m_picture.isNull()) {
            thread_local ffmpeg::Sws scaler;
            thread_local int scalerRange = -1;
            m_picture = convertFrame(m_frame.get(), m_how, m_place, scaler, scalerRange, *m_pixels);
            m_frame.reset(); // the decoder's buffer goes back to it
        }
        return m_picture;
    }

private:
    std::mutex m_mutex;
    ffmpeg::Frame m_frame; // until converted
    Conversion m_how;
    RunPlace m_place;
    std::shared_ptr<PixelBufferPool> m_pixels;
    QImage m_picture;
};

DecodedVideoFrame VideoFrameDecoder::present(const AVFrame* frame)
{
    const double seconds = frameSeconds(frame);
    if (m_defersConversion) {
        if (seconds != m_imageSeconds || !m_pending) {
            const Conversion how = conversion();
            m_pending = std::make_shared<DeferredConversion>(frame, how, notePresented(frame, how), m_codec->pixels);
            m_imageSeconds = seconds;
        }
        return DecodedVideoFrame { QImage(), seconds, m_pending };
    }
    if (seconds != m_imageSeconds || m_image.isNull()) {
        const Conversion how = conversion();
        m_image = convertFrame(frame, how, notePresented(frame, how), m_codec->scaler, m_scalerRange, *m_codec->pixels);
        m_imageSeconds = seconds;
    }
    return DecodedVideoFrame { m_image, seconds };
}

bool VideoFrameDecoder::convertsInPart(const AVFrame* frame, const Conversion& how)
{
    // A context split over slice threads converts whole pictures only.
    return how.threads <= 1 && how.transform.isIdentity() && how.scaled == QSize(frame->width, frame->height)
        && DecodedRowChanges::comparable(frame);
}

VideoFrameDecoder::RunPlace VideoFrameDecoder::notePresented(const AVFrame* frame, const Conversion& how)
{
    // Only pictures converted unscaled and upright are compared: the others convert whole.
    ffmpeg::Frame reference(convertsInPart(frame, how) ? av_frame_clone(frame) : nullptr);
    if (!reference) {
        endRun();
        return RunPlace { nullptr, 0, m_codec->convertedPairs };
    }
    if (!m_codec->changes)
        m_codec->changes = std::make_shared<DecodedRowChanges>();
    const std::int64_t ordinal = m_codec->changes->note(m_codec->presented.get(), frame);
    m_codec->presented = std::move(reference);
    return RunPlace { m_codec->changes, ordinal, m_codec->convertedPairs };
}

VideoFrameDecoder::Conversion VideoFrameDecoder::conversion() const
{
    const QTransform transform = appliedTransform();
    const bool turned = std::abs(transform.m12()) > std::abs(transform.m11());
    const QSize shown = outputSize();
    return Conversion { m_path, turned ? shown.transposed() : shown, transform, m_conversionThreads };
}

QImage VideoFrameDecoder::convertFrame(const AVFrame* frame, const Conversion& how, const RunPlace& place,
    ffmpeg::Sws& scaler, int& scalerRange, PixelBufferPool& pixels)
{
    const QString& path = how.path;
    const QSize scaled = how.scaled;
    const QTransform& transform = how.transform;
    const AVPixFmtDescriptor* descriptor = av_pix_fmt_desc_get(AVPixelFormat(frame->format));
    const bool hasAlpha = descriptor && (descriptor->flags & AV_PIX_FMT_FLAG_ALPHA);
    scaler.reset(cachedScaler(scaler.release(), frame, scaled, how.threads));
    if (!scaler)
        failDecode(path, QStringLiteral("cannot convert the picture format"));
    const int range = isFullRange(frame) ? 1 : 0;
    int* inverseTable = nullptr;
    int* table = nullptr;
    int sourceRange = 0, destinationRange = 0, brightness = 0, contrast = 0, saturation = 0;
    sws_getColorspaceDetails(
        scaler.get(), &inverseTable, &sourceRange, &table, &destinationRange, &brightness, &contrast, &saturation);
    const int* bt709 = sws_getCoefficients(SWS_CS_ITU709);
    if (range != scalerRange || sourceRange != range || inverseTable != bt709) {
        sws_setColorspaceDetails(scaler.get(), bt709, range, bt709, 1, 0, 1 << 16, 1 << 16);
        scalerRange = range;
    }

    // BGRA in memory is QImage's ARGB32 on little-endian machines. libswscale's vector code
    // writes whole blocks of pixels, up to 16 past the end of a row whose width is not a
    // multiple of 16: the rows are aligned and the buffer has slack after the last one, or a
    // 1080-wide picture writes past the end of its buffer.
    const qsizetype rowBytes = (qsizetype(scaled.width()) * 4 + 63) & ~qsizetype(63);
    QImage image
        = pixels.image(scaled, rowBytes, hasAlpha ? QImage::Format_ARGB32 : QImage::Format_ARGB32_Premultiplied, 256);
    if (image.isNull())
        failDecode(path, QStringLiteral("out of memory"));
    // Unscaled and upright, libswscale converts each pair of rows from those rows alone: a
    // buffer holding another picture of the run converts again only the pairs that differ.
    const bool inPlace = place.changes && convertsInPart(frame, how);
    const PictureStamp held = inPlace ? pixels.stamp(image) : PictureStamp {};
    const std::optional<std::vector<uint8_t>> differing = held.run != 0 && held.run == place.changes->id()
        ? place.changes->differingPairs(held.ordinal, place.ordinal)
        : std::nullopt;
    bool wholePicture = false;
    if (differing && differing->size() == std::size_t(frame->height / 2)) {
        *place.convertedPairs += convertPairs(scaler.get(), frame, *differing, image);
    } else {
        if (!scaleInto(scaler.get(), frame, image, how.threads))
            failDecode(path, QStringLiteral("cannot convert the picture"));
        wholePicture = true;
    }
    pixels.setStamp(image, inPlace ? PictureStamp { place.changes->id(), place.ordinal } : PictureStamp {});
    if (!transform.isIdentity()) {
        // The decoder's transforms are turns and flips only, so the picture keeps its pixel
        // count; anything else is refused rather than enlarged.
        const QSize turned = std::abs(transform.m12()) > std::abs(transform.m11()) ? scaled.transposed() : scaled;
        image = image.transformed(transform);
        if (image.size() != turned)
            failDecode(path, QStringLiteral("the display matrix is not a rotation or flip"));
    }
    if (wholePicture)
        *place.convertedPairs += (image.height() + 1) / 2;
    if (image.format() != QImage::Format_ARGB32_Premultiplied)
        image = std::move(image).convertToFormat(QImage::Format_ARGB32_Premultiplied);
    else if (!hasAlpha) // libswscale writes alpha 255 for a source without it
        OpaquePictures::mark(image);
    return image;
}

qint64 VideoFrameDecoder::convertedRowPairs() const { return m_codec->convertedPairs->load(); }

QString pictureFailureReason(const std::exception* error, const QString& path)
{
    if (!error)
        return QStringLiteral("no picture");
    const auto* ours = dynamic_cast<const VelotrineError*>(error);
    QString text = ours ? (ours->payload().isEmpty() ? ours->errorDescription() : ours->payload())
                        : QString::fromUtf8(error->what());
    // The opener's sentence about the file ("“name” is damaged and ...") as a reason: "the
    // file is damaged and ...".
    const QString named = u'\u201C' + QFileInfo(path).fileName() + QStringLiteral("\u201D ");
    if (ours && ours->kind() == VelotrineError::Kind::unreadableMedia && text.startsWith(named)) {
        text = QStringLiteral("the file ") + text.sliced(named.size());
        if (text.endsWith(u'.'))
            text.chop(1);
        return text;
    }
    // The opener's and decoder's texts read "<path> (<reason>)".
    if (text.startsWith(path)) {
        text = text.sliced(path.size()).trimmed();
        if (text.startsWith(u'(') && text.endsWith(u')'))
            text = text.sliced(1, text.size() - 2);
    }
    return text.isEmpty() ? QStringLiteral("no picture") : text;
}

} // namespace velotrine
