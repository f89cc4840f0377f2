#include "Platform/Media/PreviewFrameGrabber.h"

#include "Core/Utilities/MainThread.h"
#include "Core/Utilities/VelotrineError.h"
#include "Platform/Media/PreviewFrameGrabCache.h"
#include "Platform/Media/VideoFrameDecoder.h"

#include <QDateTime>
#include <QFileInfo>

#include <pthread.h>

#include <algorithm>
#include <cmath>
#include <list>

namespace velotrine {

namespace {

constexpr double kLastFrameMargin = 1.0 / 30.0; // seconds before the end
constexpr int kLargestEdge = 16384; // pixels; larger requests are clamped

} // namespace

FrameGrabGeneration::FrameGrabGeneration()
    : m_counter(std::make_shared<std::atomic<std::uint64_t>>(0))
{
}

std::uint64_t FrameGrabGeneration::next() { return m_counter->fetch_add(1) + 1; }

std::uint64_t FrameGrabGeneration::current() const { return m_counter->load(); }

// The open decoders, most recently used first. Worker thread only.
class PreviewFrameGrabber::DecoderPool {
public:
    explicit DecoderPool(int limit)
        : m_limit(std::max(1, limit))
    {
    }

    QImage frame(const QString& path, double seconds, double maxEdge)
    {
        VideoFrameDecoder* decoder = open(path);
        if (!decoder)
            return {};
        try {
            const int edge = int(std::min(PreviewFrameGrabCache::grabEdge(maxEdge), double(kLargestEdge)));
            decoder->setMaximumSize(QSize(edge, edge));
            double at = std::max(std::isfinite(seconds) ? seconds : 0.0, 0.0);
            const double duration = decoder->durationSeconds();
            if (std::isfinite(duration) && duration > 0)
                at = std::min(at, std::max(duration - kLastFrameMargin, 0.0));
            const auto frame = decoder->frameAt(at, FrameSelection::nearest);
            return frame ? frame->image : QImage();
        } catch (const VelotrineError&) {
            close(path); // a damaged stream is opened afresh next time
            return {};
        }
    }

private:
    struct Entry {
        QString path;
        QDateTime modified;
        qint64 size = 0;
        std::unique_ptr<VideoFrameDecoder> decoder;
    };

    VideoFrameDecoder* open(const QString& path)
    {
        const QFileInfo info(path);
        if (!info.isFile()) {
            close(path);
            return nullptr;
        }
        const auto found
            = std::find_if(m_entries.begin(), m_entries.end(), [&](const Entry& e) { return e.path == path; });
        if (found != m_entries.end()) {
            if (found->modified == info.lastModified() && found->size == info.size()) {
                m_entries.splice(m_entries.begin(), m_entries, found);
                return m_entries.front().decoder.get();
            }
            m_entries.erase(found); // rewritten since: its frames are not the file's any more
        }
        try {
            Entry entry { path, info.lastModified(), info.size(), std::make_unique<VideoFrameDecoder>(path) };
            m_entries.push_front(std::move(entry));
        } catch (const VelotrineError&) {
            return nullptr;
        }
        while (int(m_entries.size()) > m_limit)
            m_entries.pop_back();
        return m_entries.front().decoder.get();
    }

    void close(const QString& path)
    {
        m_entries.remove_if([&](const Entry& e) { return e.path == path; });
    }

    int m_limit;
    std::list<Entry> m_entries;
};

PreviewFrameGrabber::PreviewFrameGrabber(int openFileLimit)
    : m_decoders(std::make_unique<DecoderPool>(openFileLimit))
{
    m_worker = std::thread([this] { run(); });
}

PreviewFrameGrabber::~PreviewFrameGrabber()
{
    {
        std::lock_guard lock(m_mutex);
        m_stopping = true;
        m_queue.clear();
    }
    m_wake.notify_all();
    m_worker.join();
}

PreviewFrameGrabber& PreviewFrameGrabber::shared()
{
    // Never destroyed: completions may still be posted while the application exits.
    static PreviewFrameGrabber* grabber = new PreviewFrameGrabber();
    return *grabber;
}

void PreviewFrameGrabber::request(const QString& path, double seconds, double maxEdge,
    const FrameGrabGeneration& generation, std::uint64_t requestGeneration, Completion completion)
{
    const QString key = PreviewFrameGrabCache::key(path, seconds, maxEdge);
    if (const auto cached = PreviewFrameGrabCache::images().get(key)) {
        completion(*cached);
        return;
    }
    Job job;
    job.path = path;
    job.seconds = seconds;
    job.maxEdge = maxEdge;
    job.key = key;
    job.wanted = [generation, requestGeneration] { return generation.isCurrent(requestGeneration); };
    job.deliver = [generation, requestGeneration, completion = std::move(completion)](const QImage& image) {
        postToMainThread([generation, requestGeneration, completion, image] {
            if (generation.isCurrent(requestGeneration))
                completion(image);
        });
    };
    enqueue(std::move(job));
}

QImage PreviewFrameGrabber::grab(const QString& path, double seconds, double maxEdge)
{
    const QString key = PreviewFrameGrabCache::key(path, seconds, maxEdge);
    if (const auto cached = PreviewFrameGrabCache::images().get(key))
        return *cached;
    auto result = std::make_shared<std::promise<QImage>>();
    std::future<QImage> future = result->get_future();
    Job job;
    job.path = path;
    job.seconds = seconds;
    job.maxEdge = maxEdge;
    job.key = key;
    job.wanted = [] { return true; };
    job.deliver = [result](const QImage& image) { result->set_value(image); };
    enqueue(std::move(job));
    return future.get();
}

void PreviewFrameGrabber::enqueue(Job job)
{
    {
        std::lock_guard lock(m_mutex);
        m_queue.push_back(std::move(job));
    }
    m_wake.notify_one();
}

void PreviewFrameGrabber::run()
{
    pthread_setname_np(pthread_self(), "frame-grabber");
    for (;;) {
        Job job;
        {
            std::unique_lock lock(m_mutex);
            m_wake.wait(lock, [this] { return m_stopping || !m_queue.empty(); });
            if (m_stopping)
                return;
            job = std::move(m_queue.front());
            m_queue.pop_front();
        }
        if (!job.wanted()) {
            ++m_skipped;
            continue;
        }
        // An earlier request for the same key may have filled the cache meanwhile.
        QImage image;
        if (const auto cached = PreviewFrameGrabCache::images().get(job.key)) {
            image = *cached;
        } else {
            image = m_decoders->frame(job.path, job.seconds, job.maxEdge);
            ++m_decoded;
            if (!image.isNull())
                PreviewFrameGrabCache::images().insert(job.key, image, std::size_t(image.sizeInBytes()));
        }
        job.deliver(image);
    }
}

} // namespace velotrine
