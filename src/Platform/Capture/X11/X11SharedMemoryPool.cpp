#include "Platform/Capture/X11/X11SharedMemoryPool.h"

#include "Platform/Capture/X11/Xcb.h"

#include <sys/ipc.h>
#include <sys/shm.h>

namespace velotrine {

X11SharedMemoryPool::Segment::~Segment()
{
    if (address)
        shmdt(address);
}

std::shared_ptr<X11SharedMemoryPool> X11SharedMemoryPool::make(xcb_connection_t* connection, int maximumSegments)
{
    return std::shared_ptr<X11SharedMemoryPool>(new X11SharedMemoryPool(connection, maximumSegments));
}

X11SharedMemoryPool::X11SharedMemoryPool(xcb_connection_t* connection, int maximumSegments)
    : m_connection(connection)
    , m_maximumSegments(maximumSegments)
{
}

std::unique_ptr<X11SharedMemoryPool::Segment> X11SharedMemoryPool::create(std::size_t bytes)
{
    const int id = shmget(IPC_PRIVATE, bytes, IPC_CREAT | 0600);
    if (id < 0)
        return nullptr;
    auto segment = std::make_unique<Segment>();
    void* address = shmat(id, nullptr, 0);
    if (address == reinterpret_cast<void*>(-1)) {
        shmctl(id, IPC_RMID, nullptr);
        return nullptr;
    }
    segment->address = static_cast<std::uint8_t*>(address);
    segment->size = bytes;
    segment->id = xcb_generate_id(m_connection);
    const xcb_void_cookie_t attached = xcb_shm_attach_checked(m_connection, segment->id, std::uint32_t(id), 0);
    const xcb::Owned<xcb_generic_error_t> error = xcb::check(m_connection, attached);
    // Marked for removal at once: the kernel frees it when the server and we let go.
    shmctl(id, IPC_RMID, nullptr);
    if (error) {
        return nullptr;
    }
    return segment;
}

std::shared_ptr<X11SharedMemoryPool::Segment> X11SharedMemoryPool::acquire(std::size_t bytes)
{
    std::unique_ptr<Segment> segment;
    {
        std::lock_guard lock(m_mutex);
        if (!m_connection)
            return nullptr;
        if (bytes > m_segmentSize) {
            // A larger picture (a window that grew): older segments leave as they come back.
            m_segmentSize = bytes;
            for (auto& old : m_free)
                xcb_shm_detach(m_connection, old->id);
            m_segmentCount -= int(m_free.size());
            m_free.clear();
        }
        if (!m_free.empty()) {
            segment = std::move(m_free.back());
            m_free.pop_back();
        } else {
            if (m_segmentCount >= m_maximumSegments)
                return nullptr;
            segment = create(m_segmentSize);
            if (!segment)
                return nullptr;
            ++m_segmentCount;
        }
    }
    std::weak_ptr<X11SharedMemoryPool> pool = weak_from_this();
    return std::shared_ptr<Segment>(segment.release(), [pool](Segment* returned) {
        if (const auto owner = pool.lock())
            owner->release(returned);
        else
            delete returned;
    });
}

void X11SharedMemoryPool::reserve(std::size_t bytes, int count)
{
    std::vector<std::shared_ptr<Segment>> held; // back to the pool as it ends
    for (int i = 0; i < count; ++i) {
        held.push_back(acquire(bytes));
        if (!held.back())
            return;
    }
}

void X11SharedMemoryPool::release(Segment* segment)
{
    std::unique_ptr<Segment> owned(segment);
    std::lock_guard lock(m_mutex);
    if (m_connection && owned->size >= m_segmentSize) {
        m_free.push_back(std::move(owned));
        return;
    }
    if (m_connection)
        xcb_shm_detach(m_connection, owned->id);
    --m_segmentCount;
}

void X11SharedMemoryPool::close()
{
    std::lock_guard lock(m_mutex);
    if (!m_connection)
        return;
    for (auto& segment : m_free)
        xcb_shm_detach(m_connection, segment->id);
    xcb_flush(m_connection);
    m_free.clear();
    m_connection = nullptr;
}

} // namespace velotrine
