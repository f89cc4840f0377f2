#include "Platform/Capture/Camera/CameraFrameDecoder.h"

#include "Platform/Media/FFmpeg.h"
#include "Platform/Media/FFmpegLog.h"

#include <QThread>

#include <algorithm>
#include <cmath>

namespace velotrine {

namespace {

void releaseNothing(void*, uint8_t*) { }

// JPEG's own pixel formats say full range; libswscale reads the range from the format.
bool isFullRange(AVPixelFormat format, AVColorRange range)
{
    return range == AVCOL_RANGE_JPEG || format == AV_PIX_FMT_YUVJ420P || format == AV_PIX_FMT_YUVJ422P
        || format == AV_PIX_FMT_YUVJ444P || format == AV_PIX_FMT_YUVJ440P || format == AV_PIX_FMT_YUVJ411P;
}

AVPixelFormat withoutJpegAlias(AVPixelFormat format)
{
    switch (format) {
    case AV_PIX_FMT_YUVJ420P:
        return AV_PIX_FMT_YUV420P;
    case AV_PIX_FMT_YUVJ422P:
        return AV_PIX_FMT_YUV422P;
    case AV_PIX_FMT_YUVJ444P:
        return AV_PIX_FMT_YUV444P;
    case AV_PIX_FMT_YUVJ440P:
        return AV_PIX_FMT_YUV440P;
    case AV_PIX_FMT_YUVJ411P:
        return AV_PIX_FMT_YUV411P;
    default:
        return format;
    }
}

} // namespace

// The FFmpeg side, kept out of the header.
struct CameraFrameDecoder::Scaler {
    ffmpeg::Sws sws;
    QSize source;
    AVPixelFormat format = AV_PIX_FMT_NONE;
};

struct CameraFrameDecoder::Codec {
    ffmpeg::CodecContext jpegDecoder;
    ffmpeg::Packet packet = ffmpeg::makePacket();
    ffmpeg::Frame decoded = ffmpeg::makeFrame();
    ffmpeg::Frame wrapped = ffmpeg::makeFrame();
    ffmpeg::Frame target = ffmpeg::makeFrame();
    Scaler full;
    Scaler preview;
};

CameraFrameDecoder::CameraFrameDecoder()
    : m_codec(std::make_unique<Codec>())
{
    ffmpeg::quietLogging();
}

CameraFrameDecoder::~CameraFrameDecoder() = default;

QSize CameraFrameDecoder::previewSize(QSize size)
{
    const int shorter = std::min(size.width(), size.height());
    if (shorter <= kPreviewShortSide || shorter <= 0)
        return size;
    const double scale = double(kPreviewShortSide) / shorter;
    return QSize(
        std::max(1, int(std::lround(size.width() * scale))), std::max(1, int(std::lround(size.height() * scale))));
}

const AVFrame* CameraFrameDecoder::planes(const CameraSample& sample)
{
    if (sample.data.isEmpty() || sample.size.width() < 1 || sample.size.height() < 1)
        return nullptr;
    if (sample.format == CameraPixelFormat::mjpeg) {
        if (!m_codec->jpegDecoder) {
            const AVCodec* codec = avcodec_find_decoder(AV_CODEC_ID_MJPEG);
            if (!codec)
                return nullptr;
            m_codec->jpegDecoder.reset(avcodec_alloc_context3(codec));
            if (avcodec_open2(m_codec->jpegDecoder.get(), codec, nullptr) < 0) {
                m_codec->jpegDecoder.reset();
                return nullptr;
            }
        }
        av_packet_unref(m_codec->packet.get());
        m_codec->packet->data = reinterpret_cast<uint8_t*>(const_cast<char*>(sample.data.constData()));
        m_codec->packet->size = int(sample.data.size());
        if (avcodec_send_packet(m_codec->jpegDecoder.get(), m_codec->packet.get()) < 0)
            return nullptr;
        m_codec->packet->data = nullptr;
        m_codec->packet->size = 0;
        av_frame_unref(m_codec->decoded.get());
        if (avcodec_receive_frame(m_codec->jpegDecoder.get(), m_codec->decoded.get()) < 0)
            return nullptr;
        return m_codec->decoded.get();
    }

    AVFrame* frame = m_codec->wrapped.get();
    av_frame_unref(frame);
    frame->width = sample.size.width();
    frame->height = sample.size.height();
    uint8_t* bytes = reinterpret_cast<uint8_t*>(const_cast<char*>(sample.data.constData()));
    const qsizetype available = sample.data.size();
    const int width = sample.size.width();
    const int height = sample.size.height();
    switch (sample.format) {
    case CameraPixelFormat::yuyv: {
        const int stride = sample.bytesPerLine > 0 ? sample.bytesPerLine : width * 2;
        if (stride < width * 2 || available < qsizetype(stride) * height)
            return nullptr;
        frame->format = AV_PIX_FMT_YUYV422;
        frame->data[0] = bytes;
        frame->linesize[0] = stride;
        frame->color_range = AVCOL_RANGE_MPEG;
        frame->colorspace = AVCOL_SPC_SMPTE170M;
        break;
    }
    case CameraPixelFormat::nv12: {
        const int stride = sample.bytesPerLine > 0 ? sample.bytesPerLine : width;
        const qsizetype lumaBytes = qsizetype(stride) * height;
        if (stride < width || available < lumaBytes + qsizetype(stride) * ((height + 1) / 2))
            return nullptr;
        frame->format = AV_PIX_FMT_NV12;
        frame->data[0] = bytes;
        frame->data[1] = bytes + lumaBytes;
        frame->linesize[0] = frame->linesize[1] = stride;
        frame->color_range = AVCOL_RANGE_MPEG;
        frame->colorspace = AVCOL_SPC_SMPTE170M;
        break;
    }
    case CameraPixelFormat::bgra: {
        const int stride = sample.bytesPerLine > 0 ? sample.bytesPerLine : width * 4;
        if (stride < width * 4 || available < qsizetype(stride) * height)
            return nullptr;
        frame->format = AV_PIX_FMT_BGRA;
        frame->data[0] = bytes;
        frame->linesize[0] = stride;
        frame->color_range = AVCOL_RANGE_JPEG;
        break;
    }
    case CameraPixelFormat::mjpeg:
        return nullptr;
    }
    frame->buf[0] = av_buffer_create(bytes, size_t(available), releaseNothing, nullptr, AV_BUFFER_FLAG_READONLY);
    return frame;
}

bool CameraFrameDecoder::scale(const AVFrame* source, QImage& target, Scaler& scaler)
{
    const AVPixelFormat format = AVPixelFormat(source->format);
    const QSize size(source->width, source->height);
    if (!scaler.sws || scaler.source != size || scaler.format != format) {
        scaler.sws.reset();
        SwsContext* context = sws_alloc_context();
        av_opt_set_int(context, "srcw", size.width(), 0);
        av_opt_set_int(context, "srch", size.height(), 0);
        av_opt_set_int(context, "src_format", withoutJpegAlias(format), 0);
        av_opt_set_int(context, "dstw", target.width(), 0);
        av_opt_set_int(context, "dsth", target.height(), 0);
        av_opt_set_int(context, "dst_format", AV_PIX_FMT_BGRA, 0);
        av_opt_set_int(context, "sws_flags", target.size() == size ? SWS_POINT : SWS_BILINEAR, 0);
        av_opt_set_int(context, "threads", std::clamp(QThread::idealThreadCount() / 2, 1, 4), 0);
        if (sws_init_context(context, nullptr, nullptr) < 0) {
            sws_freeContext(context);
            return false;
        }
        // Cameras code their pictures with the BT.601 matrix (JPEG by definition).
        const int* bt601 = sws_getCoefficients(SWS_CS_ITU601);
        sws_setColorspaceDetails(
            context, bt601, isFullRange(format, source->color_range) ? 1 : 0, bt601, 1, 0, 1 << 16, 1 << 16);
        scaler.sws.reset(context);
        scaler.source = size;
        scaler.format = format;
    }

    // The scaler was made for the plain YUV format: the JPEG aliases only name the range.
    ffmpeg::Frame view = ffmpeg::makeFrame();
    if (av_frame_ref(view.get(), source) < 0)
        return false;
    view->format = withoutJpegAlias(format);
    AVFrame* output = m_codec->target.get();
    av_frame_unref(output);
    output->format = AV_PIX_FMT_BGRA;
    output->width = target.width();
    output->height = target.height();
    output->data[0] = target.bits();
    output->linesize[0] = int(target.bytesPerLine());
    output->buf[0] = av_buffer_create(target.bits(), size_t(target.sizeInBytes()), releaseNothing, nullptr, 0);
    const int scaled = sws_scale_frame(scaler.sws.get(), output, view.get());
    av_frame_unref(output);
    return scaled >= 0;
}

QImage& CameraFrameDecoder::reusable(std::array<QImage, kBuffers>& buffers, QSize size)
{
    // A picture nobody holds any more (the writer took it, the preview moved on) is written
    // again: a fresh one per frame costs the kernel a page fault per 4 KB.
    for (QImage& buffer : buffers)
        if (buffer.size() == size && buffer.isDetached())
            return buffer;
    for (QImage& buffer : buffers)
        if (buffer.isNull() || buffer.isDetached() || buffer.size() != size) {
            buffer = QImage(size, QImage::Format_ARGB32_Premultiplied);
            return buffer;
        }
    buffers.back() = QImage(size, QImage::Format_ARGB32_Premultiplied); // all still held
    return buffers.back();
}

bool CameraFrameDecoder::decode(const CameraSample& sample, bool wantFull, bool wantPreview, Pictures& pictures)
{
    pictures = {};
    const AVFrame* source = planes(sample);
    if (!source)
        return false;
    const QSize size(source->width, source->height);
    if (wantFull) {
        QImage& target = reusable(m_fullBuffers, size);
        if (target.isNull() || !scale(source, target, m_codec->full)) {
            pictures = {};
            return false;
        }
        pictures.full = target;
    }
    if (wantPreview) {
        const QSize small = previewSize(size);
        if (wantFull && small == size) {
            pictures.preview = pictures.full; // shared, not copied
        } else {
            QImage& target = reusable(m_previewBuffers, small);
            if (target.isNull() || !scale(source, target, m_codec->preview)) {
                pictures = {};
                return false;
            }
            pictures.preview = target;
        }
    }
    return true;
}

} // namespace velotrine
