#include "Platform/Media/VideoFrameConverter.h"

#include "Platform/Media/Bgra420Conversion.h"

#include <QImage>

#include <algorithm>
#include <cmath>

namespace velotrine {

namespace {

void releaseNothing(void*, uint8_t*) { }

// Points `view` at the rectangle (x, y) of `frame`'s planes; x and y are even.
void pointInto(AVFrame* view, const AVFrame* frame, int x, int y, int width, int height)
{
    const AVPixFmtDescriptor* descriptor = av_pix_fmt_desc_get(AVPixelFormat(frame->format));
    av_frame_unref(view);
    view->format = frame->format;
    view->width = width;
    view->height = height;
    view->color_range = frame->color_range;
    view->colorspace = frame->colorspace;
    view->color_primaries = frame->color_primaries;
    view->color_trc = frame->color_trc;
    // A reference to the target's buffer makes the scaler write in place instead of
    // allocating a frame of its own.
    view->buf[0] = av_buffer_ref(frame->buf[0]);
    for (int component = 0; component < descriptor->nb_components; ++component) {
        const AVComponentDescriptor& info = descriptor->comp[component];
        const bool chroma = component == 1 || component == 2;
        const int planeX = chroma ? x >> descriptor->log2_chroma_w : x;
        const int planeY = chroma ? y >> descriptor->log2_chroma_h : y;
        view->data[info.plane] = frame->data[info.plane] + planeY * frame->linesize[info.plane] + planeX * info.step;
        view->linesize[info.plane] = frame->linesize[info.plane];
    }
}

void fillBackground(AVFrame* frame, bool hasAlpha)
{
    ptrdiff_t linesizes[4] = {};
    for (int i = 0; i < 4; ++i)
        linesizes[i] = frame->linesize[i];
    av_image_fill_black(
        frame->data, linesizes, AVPixelFormat(frame->format), frame->color_range, frame->width, frame->height);
    if (hasAlpha) {
        const AVPixFmtDescriptor* descriptor = av_pix_fmt_desc_get(AVPixelFormat(frame->format));
        const AVComponentDescriptor& alpha = descriptor->comp[3];
        for (int row = 0; row < frame->height; ++row)
            std::fill_n(
                frame->data[alpha.plane] + row * frame->linesize[alpha.plane], frame->width * alpha.step, uint8_t(0));
    }
}

} // namespace

VideoFrameConverter::VideoFrameConverter(int outputWidth, int outputHeight, AVPixelFormat outputFormat, int threads)
    : m_outputWidth(outputWidth)
    , m_outputHeight(outputHeight)
    , m_outputFormat(outputFormat)
    , m_outputHasAlpha(av_pix_fmt_desc_get(outputFormat)->flags & AV_PIX_FMT_FLAG_ALPHA)
    , m_threads(std::max(1, threads))
    , m_sourceFrame(ffmpeg::makeFrame())
    , m_targetView(ffmpeg::makeFrame())
{
}

void VideoFrameConverter::prepare(int sourceWidth, int sourceHeight)
{
    if (m_scaler && sourceWidth == m_sourceWidth && sourceHeight == m_sourceHeight)
        return;
    m_sourceWidth = sourceWidth;
    m_sourceHeight = sourceHeight;
    if (sourceWidth == m_outputWidth && sourceHeight == m_outputHeight) {
        m_fitX = m_fitY = 0;
        m_fitWidth = m_outputWidth;
        m_fitHeight = m_outputHeight;
    } else {
        const double scale = std::min(double(m_outputWidth) / sourceWidth, double(m_outputHeight) / sourceHeight);
        const AVPixFmtDescriptor* descriptor = av_pix_fmt_desc_get(m_outputFormat);
        const int alignX = 1 << descriptor->log2_chroma_w;
        const int alignY = 1 << descriptor->log2_chroma_h;
        auto fit = [](double length, int limit, int align) {
            const int value = int(std::lround(length)) / align * align;
            return std::clamp(value, align, limit);
        };
        m_fitWidth = fit(sourceWidth * scale, m_outputWidth, alignX);
        m_fitHeight = fit(sourceHeight * scale, m_outputHeight, alignY);
        m_fitX = (m_outputWidth - m_fitWidth) / 2 / alignX * alignX;
        m_fitY = (m_outputHeight - m_fitHeight) / 2 / alignY * alignY;
    }

    SwsContext* context = sws_alloc_context();
    av_opt_set_int(context, "srcw", sourceWidth, 0);
    av_opt_set_int(context, "srch", sourceHeight, 0);
    av_opt_set_int(context, "src_format", AV_PIX_FMT_BGRA, 0);
    av_opt_set_int(context, "dstw", m_fitWidth, 0);
    av_opt_set_int(context, "dsth", m_fitHeight, 0);
    av_opt_set_int(context, "dst_format", m_outputFormat, 0);
    av_opt_set_int(context, "sws_flags", SWS_BILINEAR, 0);
    av_opt_set_int(context, "threads", m_threads, 0);
    if (sws_init_context(context, nullptr, nullptr) < 0) {
        sws_freeContext(context);
        m_scaler.reset();
        return;
    }
    const int* bt709 = sws_getCoefficients(SWS_CS_ITU709);
    sws_setColorspaceDetails(context, bt709, 1, bt709, 0, 0, 1 << 16, 1 << 16);
    m_scaler.reset(context);
}

bool VideoFrameConverter::convert(const VideoFrameView& source, AVFrame* target)
{
    if (!source.data || source.width <= 0 || source.height <= 0)
        return false;
    if (convertsDirectly(source.width, source.height)) {
        convertBgraToYuv420Bt709(source, target, m_threads);
        return true;
    }
    prepare(source.width, source.height);
    if (!m_scaler)
        return false;

    // ProRes 4444 stores straight alpha; opaque formats ignore alpha altogether.
    QImage straight;
    const uchar* pixels = source.data;
    qsizetype bytesPerLine = source.bytesPerLine;
    if (m_outputHasAlpha && source.premultiplied) {
        const QImage wrapped(
            source.data, source.width, source.height, source.bytesPerLine, QImage::Format_ARGB32_Premultiplied);
        straight = wrapped.convertToFormat(QImage::Format_ARGB32);
        pixels = straight.constBits();
        bytesPerLine = straight.bytesPerLine();
    }

    AVFrame* input = m_sourceFrame.get();
    av_frame_unref(input);
    input->format = AV_PIX_FMT_BGRA;
    input->width = source.width;
    input->height = source.height;
    input->data[0] = const_cast<uint8_t*>(pixels);
    input->linesize[0] = int(bytesPerLine);
    input->buf[0] = av_buffer_create(
        input->data[0], size_t(bytesPerLine) * size_t(source.height), releaseNothing, nullptr, AV_BUFFER_FLAG_READONLY);
    input->color_range = AVCOL_RANGE_JPEG;

    if (m_fitWidth != m_outputWidth || m_fitHeight != m_outputHeight)
        fillBackground(target, m_outputHasAlpha);
    pointInto(m_targetView.get(), target, m_fitX, m_fitY, m_fitWidth, m_fitHeight);
    const int scaled = sws_scale_frame(m_scaler.get(), m_targetView.get(), input);
    av_frame_unref(m_targetView.get());
    av_frame_unref(input);
    return scaled >= 0;
}

} // namespace velotrine
