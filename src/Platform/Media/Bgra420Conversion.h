#pragma once

#include "Platform/Media/VideoFrameConverter.h"

namespace velotrine {

// The instructions the conversion may use: the best the processor has (AVX2 where present),
// or the portable loops alone (for tests of both). Both give the same bytes.
enum class Bgra420Instructions { best, portable };

// BGRA -> 8-bit 4:2:0 planar (YUV420P) at the same size, BT.709 coefficients, limited range,
// each chroma sample from the mean of its 2×2 pixels; alpha is ignored. The rows are shared
// among `threads` workers. The fast path of VideoFrameConverter for pictures that need no
// scaling (libswscale's generic path is several times slower). Sides must be even.
void convertBgraToYuv420Bt709(const VideoFrameView& source, AVFrame* target, int threads,
    Bgra420Instructions instructions = Bgra420Instructions::best);

} // namespace velotrine
