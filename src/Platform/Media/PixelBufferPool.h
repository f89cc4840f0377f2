#pragma once

#include "Platform/Media/PictureStamp.h"
#include "Platform/Media/UnderlayNote.h"

#include <QImage>
#include <QSize>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace velotrine {

// Pixel buffers handed out as the memory of QImages and taken back when the last copy of such
// an image goes (on whatever thread), so that a decoder converting one frame after another
// writes into pages it has written before instead of faulting in fresh ones for every frame.
// Only buffers of the size last asked for are kept, at most `keep` of them. Any thread; the
// pool lives as long as its images.
class PixelBufferPool : public std::enable_shared_from_this<PixelBufferPool> {
public:
    static std::shared_ptr<PixelBufferPool> make(std::size_t keep);
    ~PixelBufferPool();
    PixelBufferPool(const PixelBufferPool&) = delete;
    PixelBufferPool& operator=(const PixelBufferPool&) = delete;

    // An image of `size` whose rows are `rowBytes` apart, with `slack` bytes of room after the
    // last row; the bytes are whatever the buffer held before. Null when memory runs out.
    QImage image(QSize size, qsizetype rowBytes, QImage::Format format, std::size_t slack = 0);

    // The note kept with the buffer behind `image` (one of this pool's images), empty the first
    // time it is asked for; it goes with the buffer when the pool frees it, so a buffer made
    // later never reads another's. Null for an image that is not this pool's. Any thread; the
    // note itself is for the thread holding the image.
    std::shared_ptr<UnderlayNote> note(const QImage& image);

    // The stamp of the buffer behind `image` (one of this pool's images): what its writer last
    // said it holds; empty the first time, and for a buffer the pool freed and made again.
    // Setting it for an image that is not this pool's does nothing. Any thread.
    PictureStamp stamp(const QImage& image) const;
    void setStamp(const QImage& image, PictureStamp stamp);
    // The same for an image of any pool, for the code that draws a picture it did not ask a
    // pool for: empty for an image that is no pool's, or whose pool knows nothing of it.
    static PictureStamp stampOf(const QImage& image);

    // Buffers waiting to be reused, and buffers ever allocated (for tests).
    std::size_t keptBuffers() const;
    std::size_t allocatedBuffers() const;

private:
    explicit PixelBufferPool(std::size_t keep);
    void giveBack(void* data, std::size_t bytes);
    void freeBuffer(void* data); // with m_mutex held
    static void release(void* lease);

    const std::size_t m_keep;
    mutable std::mutex m_mutex;
    std::size_t m_bytes = 0; // the size of the buffers kept; guarded by m_mutex
    std::vector<void*> m_free; // guarded by m_mutex
    std::size_t m_allocated = 0; // guarded by m_mutex
    std::unordered_map<const void*, std::shared_ptr<UnderlayNote>> m_notes; // guarded by m_mutex
    std::unordered_map<const void*, PictureStamp> m_stamps; // guarded by m_mutex
    std::unordered_set<const void*> m_leased; // buffers handed out now; guarded by m_mutex
};

} // namespace velotrine
