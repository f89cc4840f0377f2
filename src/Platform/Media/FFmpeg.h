#pragma once

// The one FFmpeg compat header: includes, RAII handles and error text. FFmpeg 5.1
// (libavcodec 59, libavformat 59) is the oldest version we build against.

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/audio_fifo.h>
#include <libavutil/channel_layout.h>
#include <libavutil/display.h>
#include <libavutil/imgutils.h>
#include <libavutil/opt.h>
#include <libavutil/pixdesc.h>
#include <libswresample/swresample.h>
#include <libswscale/swscale.h>
}

#include "Core/Utilities/SystemError.h"

#include <QString>

#include <cmath>
#include <cstring>
#include <memory>

static_assert(LIBAVCODEC_VERSION_MAJOR >= 59, "FFmpeg 5.1 or later is required (AVChannelLayout API)");

namespace velotrine::ffmpeg {

struct InputContextDeleter {
    void operator()(AVFormatContext* context) const { avformat_close_input(&context); }
};
struct OutputContextDeleter {
    void operator()(AVFormatContext* context) const
    {
        if (!context)
            return;
        if (context->pb && !(context->oformat->flags & AVFMT_NOFILE))
            avio_closep(&context->pb);
        avformat_free_context(context);
    }
};
struct CodecContextDeleter {
    void operator()(AVCodecContext* context) const { avcodec_free_context(&context); }
};
struct FrameDeleter {
    void operator()(AVFrame* frame) const { av_frame_free(&frame); }
};
struct PacketDeleter {
    void operator()(AVPacket* packet) const { av_packet_free(&packet); }
};
struct SwsDeleter {
    void operator()(SwsContext* context) const { sws_freeContext(context); }
};
struct SwrDeleter {
    void operator()(SwrContext* context) const { swr_free(&context); }
};
struct AudioFifoDeleter {
    void operator()(AVAudioFifo* fifo) const { av_audio_fifo_free(fifo); }
};
struct DictionaryDeleter {
    void operator()(AVDictionary* dictionary) const { av_dict_free(&dictionary); }
};

using InputContext = std::unique_ptr<AVFormatContext, InputContextDeleter>;
using OutputContext = std::unique_ptr<AVFormatContext, OutputContextDeleter>;
using CodecContext = std::unique_ptr<AVCodecContext, CodecContextDeleter>;
using Frame = std::unique_ptr<AVFrame, FrameDeleter>;
using Packet = std::unique_ptr<AVPacket, PacketDeleter>;
using Sws = std::unique_ptr<SwsContext, SwsDeleter>;
using Swr = std::unique_ptr<SwrContext, SwrDeleter>;
using AudioFifo = std::unique_ptr<AVAudioFifo, AudioFifoDeleter>;
using Dictionary = std::unique_ptr<AVDictionary, DictionaryDeleter>;

inline Frame makeFrame() { return Frame(av_frame_alloc()); }
inline Packet makePacket() { return Packet(av_packet_alloc()); }

// FFmpeg's text for an AVERROR code.
QString errorText(int code);

// An FFmpeg failure as a SystemError (domain "FFmpeg", the AVERROR code), for detail lines.
inline SystemError systemError(int code)
{
    return SystemError(QString::fromLatin1(SystemError::ffmpegDomain), code, errorText(code));
}

// Seconds <-> rational time base, converted only at the engine's boundary.
inline double toSeconds(int64_t timestamp, AVRational timeBase) { return double(timestamp) * av_q2d(timeBase); }
inline int64_t fromSeconds(double seconds, AVRational timeBase)
{
    return int64_t(std::llround(seconds / av_q2d(timeBase)));
}

// The stream's display matrix (nine int32: a b u / c d v / x y w, 16.16 fixed point except
// u, v, w in 2.30), or nullptr. Stream side data moved into codecpar in FFmpeg 6.1.
inline const int32_t* displayMatrix(const AVStream* stream)
{
#if LIBAVFORMAT_VERSION_INT >= AV_VERSION_INT(60, 15, 100)
    const AVPacketSideData* data = av_packet_side_data_get(
        stream->codecpar->coded_side_data, stream->codecpar->nb_coded_side_data, AV_PKT_DATA_DISPLAYMATRIX);
    return data && data->size >= 9 * sizeof(int32_t) ? reinterpret_cast<const int32_t*>(data->data) : nullptr;
#else
    size_t size = 0;
    const uint8_t* data = av_stream_get_side_data(stream, AV_PKT_DATA_DISPLAYMATRIX, &size);
    return data && size >= 9 * sizeof(int32_t) ? reinterpret_cast<const int32_t*>(data) : nullptr;
#endif
}

// AAC's low-complexity profile (the profile constants took the AV_ prefix in FFmpeg 6.1).
#ifdef AV_PROFILE_AAC_LOW
inline constexpr int kAacLowProfile = AV_PROFILE_AAC_LOW;
#else
inline constexpr int kAacLowProfile = FF_PROFILE_AAC_LOW;
#endif

// Attaches a display matrix to an output stream before the header is written; false when
// FFmpeg cannot allocate it.
inline bool setDisplayMatrix(AVStream* stream, const int32_t matrix[9])
{
#if LIBAVFORMAT_VERSION_INT >= AV_VERSION_INT(60, 15, 100)
    AVPacketSideData* data = av_packet_side_data_new(&stream->codecpar->coded_side_data,
        &stream->codecpar->nb_coded_side_data, AV_PKT_DATA_DISPLAYMATRIX, 9 * sizeof(int32_t), 0);
    uint8_t* bytes = data ? data->data : nullptr;
#else
    uint8_t* bytes = av_stream_new_side_data(stream, AV_PKT_DATA_DISPLAYMATRIX, 9 * sizeof(int32_t));
#endif
    if (!bytes)
        return false;
    memcpy(bytes, matrix, 9 * sizeof(int32_t));
    return true;
}

} // namespace velotrine::ffmpeg
