#pragma once

#include "Core/Utilities/LruCache.h"
#include "Render/Frame/KeptCache.h"

#include <QDateTime>
#include <QImage>
#include <QString>

#include <cstdint>

#include <array>
#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>

class QThreadPool;

namespace velotrine::ExportFrameRenderer {

// The renderer keeps every picture it may draw again in the caches of a FrameCacheSet its
// caller owns: the editor's canvas, each export, and the application's own set for renders
// that name none (stills, covers, the command line). Each cache is an LRU bounded by bytes and
// by count (thread-safe); two frames that miss one key at once both make it and the later store
// wins with an equal picture, except for stills and background pictures, whose identity names
// the kept underlays: there the first one kept stays.
using FrameCache = LruCache<QString, QImage>;

// The caches below answer from the set of the calling thread (FrameCacheScope::caches()).
// "s:" screen stills of reversed and freeze-frame clips, "v:" video overlay frames, "bgvid:"
// background video frames, "still:" image files; the webcam painter reads and fills it too.
FrameCache& videoOverlayFrameCache();
// Decoded overlay image files (the image overlay painter).
FrameCache& imageOverlayCache();
// "cam:" webcam frames.
FrameCache& cameraFrameCache();
// "bgimg:" background image files and their blurred forms; the one drawn is kept even when it
// is larger than the cache's share (insertOrKeptInUse), within the set's reserve for it, so a
// large wallpaper is read once.
FrameCache& backgroundFrameCache();

// The application's set's frame budget (ExportMemoryBudget::frameCacheBytes of an output
// size; that of a 1920 x 1080 output until set), shared out as FrameCacheSet's.
void setFrameCacheBudget(std::int64_t bytes);

// The pictures one owner keeps, under the one process budget (RenderCacheBudget). The set asks
// for what its frame budget needs: six sixteenths of it for the video frames, three for the
// layers' shadows, three for the overlay pictures, two for each of the others; the drawing
// caches (texts, masks, strokes, gradients, underlays, kept layers, cursors, more shadows) and
// the reserve for a background picture larger than its share come on top, in pictures of at
// least a 1920 x 1080 frame. While the needs of every set alive fit the process budget each gets what it asks;
// beyond it, each gets the same fraction of its need. So what one owner's output size asks
// neither shrinks nor grows another's caches until the total would pass the one number, and
// what it keeps goes with it. Thread-safe. Made shared, since reads finishing on the thread pool
// keep it alive until they store their picture.
class FrameCacheSet : public std::enable_shared_from_this<FrameCacheSet> {
    struct Made { };

public:
    static std::shared_ptr<FrameCacheSet> make(std::int64_t frameBudgetBytes);
    FrameCacheSet(Made, std::int64_t frameBudgetBytes);
    ~FrameCacheSet();
    FrameCacheSet(const FrameCacheSet&) = delete;
    FrameCacheSet& operator=(const FrameCacheSet&) = delete;

    // The set's cache of `kind`, made on first use as Cache(maxCount, its share) and kept in a
    // HeldCache<Cache>; one kind is always asked for with one Cache type.
    template <typename Cache> Cache& kept(KeptCacheKind kind, std::size_t maxCount)
    {
        KeptCache* made = m_kept[std::size_t(kind)].load(std::memory_order_acquire);
        if (!made)
            made = &keep(kind, [maxCount](std::size_t bytes) -> std::unique_ptr<KeptCache> {
                return std::make_unique<HeldCache<Cache>>(maxCount, bytes);
            });
        return static_cast<HeldCache<Cache>*>(made)->cache;
    }

    // The bytes the set would hold at most, as asked (need) and as the process budget grants.
    std::int64_t neededBytes() const;
    std::int64_t grantedBytes() const;
    // The bytes its caches keep now, in all and of one kind.
    std::size_t keptBytes() const;
    std::size_t keptBytes(KeptCacheKind kind) const;
    // A new frame budget; the process budget is shared out again.
    void setFrameBudget(std::int64_t frameBudgetBytes);
    // Empties what was read from files (see clearReadFrameCaches), or everything.
    void clearRead();
    void clear();

private:
    friend class RenderCacheBudget;
    using Maker = std::function<std::unique_ptr<KeptCache>(std::size_t bytes)>;
    KeptCache& keep(KeptCacheKind kind, const Maker& make);
    // The process budget's share for the set (RenderCacheBudget holds its lock).
    void grant(std::int64_t bytes);
    // The caller holds m_mutex.
    std::int64_t neededLocked() const;
    double grantedFraction() const;
    std::size_t shareOf(KeptCacheKind kind) const;
    std::size_t reserveBytes() const;

    mutable std::mutex m_mutex;
    std::int64_t m_frameBudget; // guarded by m_mutex
    std::int64_t m_granted = 0; // guarded by m_mutex
    std::array<std::unique_ptr<KeptCache>, kKeptCacheKinds> m_owned; // guarded by m_mutex
    std::array<std::atomic<KeptCache*>, kKeptCacheKinds> m_kept {}; // set once under m_mutex
};

// While alive, the renderer keeps and finds this thread's pictures in `caches` (none: the
// application's set); the scope before it comes back at its end. A render that moves to
// another thread takes current() along (startWithCaches).
class FrameCacheScope {
public:
    explicit FrameCacheScope(FrameCacheSet* caches);
    ~FrameCacheScope();
    FrameCacheScope(const FrameCacheScope&) = delete;
    FrameCacheScope& operator=(const FrameCacheScope&) = delete;
    static FrameCacheSet* current();
    // The set this thread draws with: current(), else the application's, made on first use
    // and owned by the application object (it goes when the application does).
    static FrameCacheSet& caches();

private:
    FrameCacheSet* m_previous;
};

// Runs `work` on `pool` (the global thread pool by default) with the calling thread's caches,
// which it keeps alive until it is done.
void startWithCaches(std::function<void()> work, QThreadPool* pool = nullptr);

// Empties what was read from files in every set alive (the four above, the newest pictures
// shown) and the stills' decoders kept open, and what is drawn from those pictures without
// their identity in its key (the frame underlays, the kept lower layers, scaled screens, kept
// and graded overlays, feathered pictures and webcam bubbles). Opening a project or a
// recording calls it, since a file at a path read before may hold other pictures now. The
// canvas background's few decoders stay open (reopening would cost a scrub more than its
// decode): each is opened afresh when its file changed. What is keyed by everything it is
// drawn from stays within its own bounds: the laid-out texts and their shadows, the
// gradients, the stroked paths, the masks, the cursor pictures and the layers' shadows, so the
// first frames of the next project do not make again what the last one made.
void clearReadFrameCaches();

// clearReadFrameCaches, and everything else every set keeps: every picture is made again.
void clearFrameCaches();

// The bytes an image holds, for the caches' budgets.
std::size_t imageCost(const QImage& image);

// "<package folder>|<suffix>", or the suffix alone without a package, so media of two
// projects with the same relative path never share an entry.
QString scopedFrameCacheKey(const std::optional<QString>& packageURL, const QString& suffix);

// The picture of an image file (premultiplied ARGB32), cached under "still:" and its absolute
// path; nothing when it cannot be read. Any thread.
std::optional<QImage> stillImage(const QString& absolutePath);
// stillImage without waiting (readLater): the cached picture, else nothing while it is read.
std::optional<QImage> stillImageLater(const QString& absolutePath, const std::function<void()>& arrived);

// Reading a picture without waiting for it: `lookup` answers from a cache at once; when it
// has nothing, `read` (which fills that cache and tells whether it could) runs once for the
// key on the thread pool, then `arrived` runs there. A key whose read failed is not read
// again until the file at `path` changes. Any thread.
std::optional<QImage> readLater(const QString& key, const QString& path,
    const std::function<std::optional<QImage>()>& lookup, std::function<bool()> read, std::function<void()> arrived);

// A layer drawn without its picture because it is still being read or made (readLater, the
// shadows made later) or could not be had: the frame drawn then is not final, since the same
// drawing shows the picture once it is in. Each such miss is counted on the drawing thread,
// so a caller can tell whether what it drew will draw alike again. Any thread; each thread
// counts its own.
void noteUnfinishedPicture();
std::uint64_t unfinishedPictures();

// What tells a file rewritten since it was read from the one read: its modification time and
// size (a missing file: an invalid time and 0).
struct FileState {
    QDateTime modified;
    qint64 size = 0;
    bool operator==(const FileState&) const = default;
};
FileState fileState(const QString& path);

// One decoded frame of a video file at a source time (the frame on screen then); nothing
// when no frame can be had. Not cached: callers cache by their own keys. Any thread.
std::optional<QImage> grabVideoFrame(
    const QString& absolutePath, double sourceSeconds, const std::optional<QString>& packageURL);

// grabVideoFrame at most `maxEdge` pixels on its long edge (never enlarged), with the factor
// the picture was scaled by (1 at its natural size): the editor canvas's pictures need no
// more pixels than it shows. Any thread.
struct ScaledVideoFrame {
    QImage image;
    double scale = 1;
};
std::optional<ScaledVideoFrame> grabVideoFrameAtMost(const QString& absolutePath, double sourceSeconds, int maxEdge);

} // namespace velotrine::ExportFrameRenderer
