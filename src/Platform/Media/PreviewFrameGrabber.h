#pragma once

#include <QImage>
#include <QString>

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <thread>

namespace velotrine {

// Which requests of one caller are still wanted. A view keeps one and calls next() whenever
// its inputs change: requests made under an older generation are skipped by the worker and
// their completions are never called. Copies share the counter. Thread-safe.
class FrameGrabGeneration {
public:
    FrameGrabGeneration();
    std::uint64_t next();
    std::uint64_t current() const;
    bool isCurrent(std::uint64_t generation) const { return current() == generation; }

private:
    std::shared_ptr<std::atomic<std::uint64_t>> m_counter;
};

// Still frames of video files for the editor's canvas: the frame nearest a time, at most
// max(maxEdge, 320) pixels on its long edge, upright (display matrix), BT.709 with the
// stream's range, as Format_ARGB32_Premultiplied. Every result is kept in
// PreviewFrameGrabCache, so requests within the same eighth of a second share one frame.
//
// Times: max(seconds, 0), and at most duration - 1/30 s when the duration is known. The
// decoder seeks to the keyframe before the time and decodes to the nearest frame (always
// within the 0.12 s tolerance the canvas allows at 8 requests a second); a later request in
// the same group of pictures decodes on without seeking. Up to `openFileLimit` decoders stay
// open between requests (least recently used closed first), reopened when the file changes
// on disk.
//
// Threads: one worker thread owns every decoder and takes requests in order. Requests may
// come from any thread; completions run on the main thread (postToMainThread). A file that
// cannot be read gives a null image, which is not cached, so the next request tries again.
class PreviewFrameGrabber {
public:
    using Completion = std::function<void(const QImage& image)>;

    explicit PreviewFrameGrabber(int openFileLimit = 4);
    // Stops the worker after the request it is decoding; pending completions are dropped.
    ~PreviewFrameGrabber();
    PreviewFrameGrabber(const PreviewFrameGrabber&) = delete;
    PreviewFrameGrabber& operator=(const PreviewFrameGrabber&) = delete;

    // The grabber the views share, made on first use and kept for the process.
    static PreviewFrameGrabber& shared();

    // Asynchronous. A cached frame completes at once, on the calling thread. Otherwise the
    // worker decodes it, unless `generation` has moved past `requestGeneration` by then, and
    // `completion` runs on the main thread when the generation is still current.
    void request(const QString& path, double seconds, double maxEdge, const FrameGrabGeneration& generation,
        std::uint64_t requestGeneration, Completion completion);

    // Blocking: the same frame, decoded by the worker while the caller waits (tools, tests,
    // benchmarks). Never call it from a completion.
    QImage grab(const QString& path, double seconds, double maxEdge);

    // For tests and benchmarks: requests the worker decoded and requests it skipped as stale.
    std::uint64_t decodedCount() const { return m_decoded.load(); }
    std::uint64_t skippedCount() const { return m_skipped.load(); }

private:
    struct Job {
        QString path;
        double seconds = 0;
        double maxEdge = 0;
        QString key;
        std::function<bool()> wanted; // false: drop without decoding
        std::function<void(const QImage&)> deliver; // on the worker thread
    };
    class DecoderPool;

    void enqueue(Job job);
    void run();

    std::unique_ptr<DecoderPool> m_decoders; // worker thread only
    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::deque<Job> m_queue; // guarded by m_mutex
    bool m_stopping = false; // guarded by m_mutex
    std::atomic<std::uint64_t> m_decoded { 0 };
    std::atomic<std::uint64_t> m_skipped { 0 };
    std::thread m_worker;
};

} // namespace velotrine
