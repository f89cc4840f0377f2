#pragma once

#include "Platform/Media/FFmpeg.h"
#include "Platform/Media/VideoFrameView.h"

namespace velotrine {

// BGRA -> the encoder's YUV format at the output size through libswscale, BT.709
// coefficients, limited range. A source of another size is scaled to fit, keeping its
// aspect, centred on black (transparent where the format has alpha). The scaler is made
// again only when the source size changes. Not thread-safe.
class VideoFrameConverter {
public:
    VideoFrameConverter(int outputWidth, int outputHeight, AVPixelFormat outputFormat, int threads);

    int outputWidth() const { return m_outputWidth; }
    int outputHeight() const { return m_outputHeight; }
    AVPixelFormat outputFormat() const { return m_outputFormat; }

    // Fills `target`, which must hold a writable buffer of the output size and format.
    // Returns false when the source is empty.
    bool convert(const VideoFrameView& source, AVFrame* target);

    // Whether a source of this size is converted straight to 4:2:0 (convertBgraToYuv420Bt709),
    // which may then convert only part of it (convertBgraToYuv420Bt709Within).
    bool convertsDirectly(int sourceWidth, int sourceHeight) const
    {
        return m_outputFormat == AV_PIX_FMT_YUV420P && sourceWidth == m_outputWidth && sourceHeight == m_outputHeight;
    }

private:
    void prepare(int sourceWidth, int sourceHeight);

    int m_outputWidth;
    int m_outputHeight;
    AVPixelFormat m_outputFormat;
    bool m_outputHasAlpha;
    int m_threads;
    ffmpeg::Sws m_scaler;
    int m_sourceWidth = 0;
    int m_sourceHeight = 0;
    // Where the fitted picture lands inside the output.
    int m_fitX = 0;
    int m_fitY = 0;
    int m_fitWidth = 0;
    int m_fitHeight = 0;
    ffmpeg::Frame m_sourceFrame;
    ffmpeg::Frame m_targetView;
};

} // namespace velotrine
