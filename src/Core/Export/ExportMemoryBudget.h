#pragma once

#include <QSize>

#include <algorithm>
#include <cstdint>

namespace velotrine::ExportMemoryBudget {

// What an export may hold, in one place. It is counted in pictures of the output size
// (premultiplied ARGB, 4 bytes a pixel), so memory follows the output size and not the number
// of processors or the length of the export. The program itself (libraries, fonts, the
// project, the allocator's own) comes on top: some 65 MB, so that at 1080p the 40 pictures
// (332 MB) keep the export within 400 MB.
inline constexpr int kPictures = 40;

// Its shares, in pictures: the frames drawn ahead of the encoder, the decoded sources read
// ahead of the drawing, the renderer's frame caches, and the video encoder.
inline constexpr int kFramesInFlightShare = 8;
inline constexpr int kReadAheadShare = 1;
inline constexpr int kFrameCacheShare = 8;
inline constexpr int kEncoderShare = kPictures - kFramesInFlightShare - kReadAheadShare - kFrameCacheShare;
static_assert(kEncoderShare > 0);

inline std::int64_t pictureBytes(QSize size)
{
    return std::max<std::int64_t>(std::int64_t(size.width()) * size.height(), 1) * 4;
}

inline std::int64_t totalBytes(QSize size) { return kPictures * pictureBytes(size); }

// Frames drawn ahead of the encoder. Each holds its source's picture, the drawn picture and
// the encoder's 4:2:0 copy (19/8 of a picture) while it is drawn, and only that copy once
// drawn; at least 3, which keeps the encoder fed.
inline int framesInFlight() { return std::max(3, kFramesInFlightShare * 8 / 19); }

// Decoded sources waiting for the drawing, still in their 4:2:0 form (3/8 of a picture:
// sources are decoded at most at the export's size and converted by the drawing workers).
// Decoding runs far ahead of the drawing, so two are enough.
inline int framesReadAhead() { return std::clamp(kReadAheadShare * 8 / 3, 2, 16); }

// Source and drawn pictures alive at once: one per frame in flight, one being made.
inline int sourcePicturesAlive() { return framesInFlight() + 1; }
inline int drawnPicturesAlive() { return framesInFlight() + 1; }

// The renderer's frame caches together.
inline std::int64_t frameCacheBytes(QSize size) { return kFrameCacheShare * pictureBytes(size); }

// The most frame threads the video encoder's share holds: x264 at the export's presets holds
// about 10 pictures of its own (look-ahead, references) and 2.5 more for each frame thread
// (at 1080p, 18 MB a thread measured). Its look-ahead threads hold none (ExportEncoderThreads).
inline int encoderThreads(int encoderShare = kEncoderShare) { return std::clamp((encoderShare - 10) * 2 / 5, 2, 8); }

// Threads for each source decoder: the read-ahead already runs beside the drawing, so more
// would only hold more frames.
inline constexpr int kDecoderThreads = 2;

} // namespace velotrine::ExportMemoryBudget
