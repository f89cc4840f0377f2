#include "Platform/Media/PreviewFrameGrabber.h"

#include "Core/Utilities/GuardedCall.h"
#include "Core/Utilities/MainThread.h"
#include "Core/Utilities/PaintPathReads.h"
#include "Core/Utilities/VelotrineError.h"
#include "Platform/Media/BackgroundDecodePriority.h"
#include "Platform/Media/PreviewFrameGrabCache.h"
#include "Platform/Media/VideoDecoderPool.h"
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

// The open decoders (the export's kind of pool, with its check for rewritten files) and the
// preview's rules for a grab: the nearest frame, never past the last one, at the grab edge.
class PreviewFrameGrabber::DecoderPool {
public:
    explicit DecoderPool(int limit)
        : m_pool(limit)
    {
    }

    QImage frame(const QString& path, double seconds, double maxEdge)
    {
        VideoDecoderPool::Lease lease = m_pool.take(path);
        if (!lease.decoder)
            return {};
        try {
            VideoFrameDecoder& decoder = *lease.decoder;
            const int edge = int(std::min(PreviewFrameGrabCache::grabEdge(maxEdge), double(kLargestEdge)));
            decoder.setMaximumSize(QSize(edge, edge));
            double at = std::max(std::isfinite(seconds) ? seconds : 0.0, 0.0);
            const double duration = decoder.durationSeconds();
            if (std::isfinite(duration) && duration > 0)
                at = std::min(at, std::max(duration - kLastFrameMargin, 0.0));
            const auto frame = decoder.frameAt(at, FrameSelection::nearest);
            QImage image = frame ? frame->image : QImage();
            m_pool.give(std::move(lease));
            return image;
        } catch (const VelotrineError&) {
            return {}; // a damaged stream is opened afresh next time
        }
    }

private:
    VideoDecoderPool m_pool;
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
    PaintPathReads::noteBlockingRead(); // the caller waits for the worker's decode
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
    lowerBackgroundDecodePriority();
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
        const bool grabbed = guardedCall(
            [&] {
                if (const auto cached = PreviewFrameGrabCache::images().get(job.key)) {
                    image = *cached;
                    return;
                }
                image = m_decoders->frame(job.path, job.seconds, job.maxEdge);
                ++m_decoded;
                if (!image.isNull())
                    PreviewFrameGrabCache::images().insert(job.key, image, std::size_t(image.sizeInBytes()));
            },
            {});
        // Out of memory or a decoder fault: no frame (the decoder's lease went with the failure,
        // so the file is opened afresh next time).
        if (!grabbed)
            image = QImage();
        // Every request is answered, so no waiter is left hanging.
        guardedCall([&] { job.deliver(image); }, {});
    }
}

} // namespace velotrine
