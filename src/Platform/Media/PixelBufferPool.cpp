#include "Platform/Media/PixelBufferPool.h"

#include "Core/Utilities/LargePages.h"

#include <cstdlib>
#include <mutex>
#include <unordered_map>

namespace velotrine {

namespace {

// 64-byte alignment suits the vector code of the converters writing the rows.
constexpr std::size_t kAlignment = 64;

struct Lease {
    std::shared_ptr<PixelBufferPool> pool;
    void* data = nullptr;
    std::size_t bytes = 0;
};

// The stamps of every pool's buffers, by their memory, for stampOf.
struct AllStamps {
    std::mutex mutex;
    std::unordered_map<const void*, PictureStamp> stamps; // guarded by mutex
};

AllStamps& allStamps()
{
    static AllStamps* stamps = new AllStamps; // outlives the pools freed at exit
    return *stamps;
}

} // namespace

std::shared_ptr<PixelBufferPool> PixelBufferPool::make(std::size_t keep)
{
    return std::shared_ptr<PixelBufferPool>(new PixelBufferPool(keep));
}

PixelBufferPool::PixelBufferPool(std::size_t keep)
    : m_keep(keep)
{
}

PixelBufferPool::~PixelBufferPool()
{
    for (void* data : m_free)
        freeBuffer(data);
}

void PixelBufferPool::freeBuffer(void* data)
{
    m_notes.erase(data);
    if (m_stamps.erase(data) > 0) {
        AllStamps& all = allStamps();
        std::lock_guard lock(all.mutex);
        all.stamps.erase(data);
    }
    std::free(data);
}

QImage PixelBufferPool::image(QSize size, qsizetype rowBytes, QImage::Format format, std::size_t slack)
{
    if (size.isEmpty() || rowBytes <= 0)
        return {};
    const std::size_t needed = std::size_t(rowBytes) * std::size_t(size.height()) + slack;
    const std::size_t bytes = (needed + kAlignment - 1) / kAlignment * kAlignment;
    void* data = nullptr;
    {
        std::lock_guard lock(m_mutex);
        if (bytes != m_bytes) {
            for (void* old : m_free)
                freeBuffer(old);
            m_free.clear();
            m_bytes = bytes;
        }
        if (!m_free.empty()) {
            data = m_free.back();
            m_free.pop_back();
            m_leased.insert(data);
        }
    }
    if (!data) {
        data = allocateLargePaged(bytes);
        if (!data)
            return {};
        std::lock_guard lock(m_mutex);
        ++m_allocated;
        m_leased.insert(data);
    }
    auto* lease = new Lease { shared_from_this(), data, bytes };
    return QImage(
        static_cast<uchar*>(data), size.width(), size.height(), rowBytes, format, &PixelBufferPool::release, lease);
}

void PixelBufferPool::release(void* info)
{
    std::unique_ptr<Lease> lease(static_cast<Lease*>(info));
    lease->pool->giveBack(lease->data, lease->bytes);
}

void PixelBufferPool::giveBack(void* data, std::size_t bytes)
{
    std::lock_guard lock(m_mutex);
    m_leased.erase(data);
    if (bytes == m_bytes && m_free.size() < m_keep) {
        m_free.push_back(data);
        return;
    }
    freeBuffer(data);
}

std::shared_ptr<UnderlayNote> PixelBufferPool::note(const QImage& image)
{
    const void* data = image.constBits();
    std::lock_guard lock(m_mutex);
    if (!data || !m_leased.contains(data))
        return nullptr;
    std::shared_ptr<UnderlayNote>& note = m_notes[data];
    if (!note)
        note = std::make_shared<UnderlayNote>();
    return note;
}

PictureStamp PixelBufferPool::stamp(const QImage& image) const
{
    std::lock_guard lock(m_mutex);
    const auto found = m_stamps.find(image.constBits());
    return found != m_stamps.end() && m_leased.contains(image.constBits()) ? found->second : PictureStamp {};
}

void PixelBufferPool::setStamp(const QImage& image, PictureStamp stamp)
{
    const void* data = image.constBits();
    std::lock_guard lock(m_mutex);
    if (data && m_leased.contains(data)) {
        m_stamps[data] = stamp;
        AllStamps& all = allStamps();
        std::lock_guard allLock(all.mutex);
        all.stamps[data] = stamp;
    }
}

PictureStamp PixelBufferPool::stampOf(const QImage& image)
{
    AllStamps& all = allStamps();
    std::lock_guard lock(all.mutex);
    const auto found = all.stamps.find(image.constBits());
    return found != all.stamps.end() ? found->second : PictureStamp {};
}

std::size_t PixelBufferPool::keptBuffers() const
{
    std::lock_guard lock(m_mutex);
    return m_free.size();
}

std::size_t PixelBufferPool::allocatedBuffers() const
{
    std::lock_guard lock(m_mutex);
    return m_allocated;
}

} // namespace velotrine
