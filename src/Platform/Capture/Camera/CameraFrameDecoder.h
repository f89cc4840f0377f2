#pragma once

#include "Platform/Capture/Camera/CameraBackend.h"
#include "Platform/Media/FFmpeg.h"

#include <QImage>

#include <array>

namespace velotrine {

// Turns camera samples into pictures: MJPEG through libavcodec, packed YUV through
// libswscale, each with its own colour matrix (JPEG is BT.601 full range, YUYV and NV12
// BT.601 limited range) into BGRA. Makes the full-size picture for the movie only when it is
// asked for, and a small one for the preview window, scaled straight from the decoded
// planes. Not thread-safe: the sample thread owns one.
class CameraFrameDecoder {
public:
    // The preview picture's shorter side at most: the round window is 240 points, twice
    // that covers a scaled screen.
    static constexpr int kPreviewShortSide = 480;

    struct Pictures {
        QImage full; // the camera's size, Format_ARGB32_Premultiplied (opaque); null unless asked for
        QImage preview; // shorter side at most kPreviewShortSide; null unless asked for
    };

    CameraFrameDecoder();

    // Decodes one sample. False (and the pictures null) for a frame that cannot be decoded:
    // cameras deliver the odd broken JPEG, which is dropped, not fatal.
    bool decode(const CameraSample& sample, bool wantFull, bool wantPreview, Pictures& pictures);

    // The preview size for a camera picture of `size`.
    static QSize previewSize(QSize size);

private:
    // Pictures kept for reuse: the writer holds one at most, the preview feed one and its
    // painter one.
    static constexpr int kBuffers = 3;
    static QImage& reusable(std::array<QImage, kBuffers>& buffers, QSize size);
    const AVFrame* planes(const CameraSample& sample);
    bool scale(
        const AVFrame* source, QImage& target, ffmpeg::Sws& scaler, QSize& scalerSource, AVPixelFormat& scalerFormat);

    ffmpeg::CodecContext m_jpegDecoder;
    ffmpeg::Packet m_packet;
    ffmpeg::Frame m_decoded;
    ffmpeg::Frame m_wrapped;
    ffmpeg::Frame m_target;
    std::array<QImage, kBuffers> m_fullBuffers;
    std::array<QImage, kBuffers> m_previewBuffers;
    ffmpeg::Sws m_fullScaler;
    QSize m_fullSource;
    AVPixelFormat m_fullFormat = AV_PIX_FMT_NONE;
    ffmpeg::Sws m_previewScaler;
    QSize m_previewSource;
    AVPixelFormat m_previewFormat = AV_PIX_FMT_NONE;
};

} // namespace velotrine
