#pragma once

#include <QSize>

#include <algorithm>
#include <cstdint>

namespace velotrine::ExportMemoryBudget {

// What an export may hold in pictures, in one place. It is counted in pictures of the output
// size (premultiplied ARGB, 4 bytes a pixel), so memory follows the output size and not the
// number of processors: a quarter for the frames drawn ahead of the encoder, half for the
// frame caches of the renderer, the rest for the decoders' read-ahead and the encoder.
inline constexpr int kPictures = 44;

inline std::int64_t pictureBytes(QSize size)
{
    return std::max<std::int64_t>(std::int64_t(size.width()) * size.height(), 1) * 4;
}

inline std::int64_t totalBytes(QSize size) { return kPictures * pictureBytes(size); }

// Frames drawn ahead of the encoder, each held drawn and in the encoder's 4:2:0 copy: between
// 3 (enough to keep the encoder fed) and 12.
inline int framesInFlight(QSize size)
{
    const std::int64_t perFrame = pictureBytes(size) * 11 / 8;
    return int(std::clamp<std::int64_t>(totalBytes(size) / 4 / perFrame, 3, 12));
}

// The renderer's frame caches together.
inline std::int64_t frameCacheBytes(QSize size) { return totalBytes(size) / 2; }

} // namespace velotrine::ExportMemoryBudget
