#pragma once

#include "Platform/Capture/Camera/CameraBackend.h"

#include <QImage>

#include <array>
#include <memory>

struct AVFrame;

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
    ~CameraFrameDecoder();
    CameraFrameDecoder(const CameraFrameDecoder&) = delete;
    CameraFrameDecoder& operator=(const CameraFrameDecoder&) = delete;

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
    struct Scaler; // a scaler and the source it was made for
    bool scale(const AVFrame* source, QImage& target, Scaler& scaler);

    struct Codec; // the JPEG decoder, its frames and the two scalers
    std::unique_ptr<Codec> m_codec;
    std::array<QImage, kBuffers> m_fullBuffers;
    std::array<QImage, kBuffers> m_previewBuffers;
};

} // namespace velotrine
