#pragma once

#include "Platform/Media/VideoFrameDecoder.h"

#include <QDateTime>
#include <QString>

#include <list>
#include <memory>
#include <mutex>

namespace velotrine {

// Video decoders kept open between grabs of single frames (the stills of a reversed clip, the
// preview's sampled frames): opening the file each time would cost more than the decode. A
// decoder is taken out for one grab and given back; a file rewritten since its decoder was
// opened (another modification time or size) is opened afresh, so no stale frame is served,
// and a missing file closes its decoders. At most `limit` stay open, most recently used kept.
// Thread-safe: two threads never share a decoder, they take one each.
class VideoDecoderPool {
public:
    // `threadCount` is each decoder's (0: FFmpeg chooses).
    explicit VideoDecoderPool(int limit, int threadCount = 0);
    VideoDecoderPool(const VideoDecoderPool&) = delete;
    VideoDecoderPool& operator=(const VideoDecoderPool&) = delete;

    // A decoder taken out, with the file's state when it was opened.
    struct Lease {
        QString path;
        QDateTime modified;
        qint64 size = 0;
        std::unique_ptr<VideoFrameDecoder> decoder; // null: not a file, or it does not open
    };

    Lease take(const QString& path);
    // Keeps the decoder for the next grab of the same file; one that failed is not given back.
    void give(Lease lease);
    void clear();

    int openCount() const;

private:
    using Entry = Lease;

    int m_limit;
    int m_threadCount;
    mutable std::mutex m_mutex;
    std::list<Entry> m_idle; // guarded by m_mutex, most recently given first
};

} // namespace velotrine
