#pragma once

#include "Platform/Media/UnderlayNote.h"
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

// The same conversion of part of the picture, on the calling thread: for each pair of rows p
// (rows 2p and 2p + 1), the pixels [first, end) of `pairs[p]`, widened to whole 2×2 blocks;
// the rest of `target` stays as it is. The bytes written are those the whole conversion
// writes there. `pairs` holds one span for each pair of rows.
void convertBgraToYuv420Bt709Within(const VideoFrameView& source, AVFrame* target, const RowSpans& pairs,
    Bgra420Instructions instructions = Bgra420Instructions::best);

} // namespace velotrine
