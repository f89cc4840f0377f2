#pragma once

#include <xcb/shm.h>
#include <xcb/xcb.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

namespace velotrine {

// MIT-SHM segments the X server grabs into, reused from frame to frame. A segment handed
// out stays mapped until the last frame holding it is released, on any thread; then it goes
// back to the pool, or is unmapped when it is too small for the current picture or the pool
// has been closed. The server's attachments end with the connection.
class X11SharedMemoryPool : public std::enable_shared_from_this<X11SharedMemoryPool> {
public:
    struct Segment {
        xcb_shm_seg_t id = 0;
        std::uint8_t* address = nullptr;
        std::size_t size = 0;
        ~Segment();
    };

    static std::shared_ptr<X11SharedMemoryPool> make(xcb_connection_t* connection, int maximumSegments);

    // Grab thread. A segment of at least `bytes`, or null when every segment is in use or
    // the server refuses a new one.
    std::shared_ptr<Segment> acquire(std::size_t bytes);
    // Before grabbing: up to `count` segments of `bytes` made ready (as many as the server
    // grants), so that grabs sent while the server is slow to answer find one without waiting
    // for it to attach a new one.
    void reserve(std::size_t bytes, int count);
    // Grab thread, before the connection closes.
    void close();

private:
    X11SharedMemoryPool(xcb_connection_t* connection, int maximumSegments);
    std::unique_ptr<Segment> create(std::size_t bytes);
    void release(Segment* segment);

    std::mutex m_mutex;
    xcb_connection_t* m_connection; // guarded by m_mutex; null once closed
    int m_maximumSegments;
    int m_segmentCount = 0; // guarded by m_mutex
    std::size_t m_segmentSize = 0; // guarded by m_mutex
    std::vector<std::unique_ptr<Segment>> m_free; // guarded by m_mutex
};

} // namespace velotrine
