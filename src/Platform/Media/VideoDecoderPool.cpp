#include "Platform/Media/VideoDecoderPool.h"

#include "Core/Utilities/PaintPathReads.h"
#include "Core/Utilities/VelotrineError.h"

#include <QFileInfo>

#include <algorithm>

namespace velotrine {

VideoDecoderPool::VideoDecoderPool(int limit, int threadCount)
    : m_limit(std::max(1, limit))
    , m_threadCount(std::max(0, threadCount))
{
}

VideoDecoderPool::Lease VideoDecoderPool::take(const QString& path)
{
    PaintPathReads::noteBlockingRead(); // a decode follows
    const QFileInfo info(path);
    {
        std::lock_guard lock(m_mutex);
        const auto found = std::find_if(m_idle.begin(), m_idle.end(), [&](const Entry& e) { return e.path == path; });
        if (found != m_idle.end()) {
            Lease lease = std::move(*found);
            m_idle.erase(found);
            // Rewritten since it was opened: its frames are not the file's any more.
            if (info.isFile() && lease.modified == info.lastModified() && lease.size == info.size())
                return lease;
        }
    }
    Lease lease { path, info.lastModified(), info.size(), nullptr };
    if (!info.isFile())
        return lease;
    try {
        lease.decoder = std::make_unique<VideoFrameDecoder>(path, -1, m_threadCount);
    } catch (const VelotrineError&) {
    }
    return lease;
}

void VideoDecoderPool::give(Lease lease)
{
    if (!lease.decoder)
        return;
    std::lock_guard lock(m_mutex);
    m_idle.remove_if([&](const Entry& e) { return e.path == lease.path; });
    m_idle.push_front(std::move(lease));
    while (int(m_idle.size()) > m_limit)
        m_idle.pop_back();
}

void VideoDecoderPool::clear()
{
    std::lock_guard lock(m_mutex);
    m_idle.clear();
}

int VideoDecoderPool::openCount() const
{
    std::lock_guard lock(m_mutex);
    return int(m_idle.size());
}

} // namespace velotrine
