#pragma once

#include "Core/Utilities/LruCache.h"
#include "Render/Layers/LayerMotion.h"

#include <QDateTime>
#include <QImage>
#include <QString>

#include <cstdint>

#include <functional>
#include <memory>
#include <optional>

namespace velotrine::ExportFrameRenderer {

// The process-wide frame caches of the export renderers, shared by both render paths, the
// still renders and every export of the running application, so that a source moment is
// decoded once. Each is an LRU bounded by bytes and by count (thread-safe, created on first
// use); two frames that miss one key at once both decode it and the later store wins with an
// equal picture, except for stills and background pictures, whose identity names the kept
// underlays: there the first one kept stays. The application empties them when it opens a
// project package or a finished recording (clearReadFrameCaches); they survive between exports
// of one project.
using FrameCache = LruCache<QString, QImage>;

// "s:" screen stills of reversed and freeze-frame clips, "v:" video overlay frames, "bgvid:"
// background video frames, "still:" image files; the webcam painter reads and fills it too.
FrameCache& videoOverlayFrameCache();
// Decoded overlay image files (the image overlay painter).
FrameCache& imageOverlayCache();
// "cam:" webcam frames.
FrameCache& cameraFrameCache();
// "bgimg:" background image files and their blurred forms; the one drawn is kept even when it
// is larger than the cache's share (insertOrKeptInUse), so a large wallpaper is read once.
FrameCache& backgroundFrameCache();

// Bounds the four and the layers' shadows together (ExportMemoryBudget::frameCacheBytes of an
// output size): six sixteenths for the video frames, three for the shadows, three for the
// overlay pictures, two for each of the others; what no longer fits goes. Until it is set, the
// budget is that of a 1920 x 1080 output (the shadows' own bound until then is LayerMotion's).
void setFrameCacheBudget(std::int64_t bytes);

// The four caches and the layers' shadows of one export, apart from the shared ones and bounded
// by that export's own budget (shared out as above), so that its output size neither shrinks
// nor grows the editor's caches while it runs. They go with it. Thread-safe.
class FrameCacheSet {
public:
    explicit FrameCacheSet(std::int64_t budgetBytes);
    FrameCacheSet(const FrameCacheSet&) = delete;
    FrameCacheSet& operator=(const FrameCacheSet&) = delete;

    FrameCache videoOverlay;
    FrameCache imageOverlay;
    FrameCache camera;
    FrameCache background;
    std::shared_ptr<LayerMotion::ShadowCache> shadows;
};

// While alive, the caches above and the layers' shadows answer this thread from `caches` (none:
// the shared ones); the scope before it comes back at its end. A render that moves to another
// thread takes current() along.
class FrameCacheScope {
public:
    explicit FrameCacheScope(FrameCacheSet* caches);
    ~FrameCacheScope();
    FrameCacheScope(const FrameCacheScope&) = delete;
    FrameCacheScope& operator=(const FrameCacheScope&) = delete;
    static FrameCacheSet* current();

private:
    FrameCacheSet* m_previous;
    LayerMotion::ShadowCacheScope m_shadows;
};

// Empties what was read from files: the shared four, the stills' decoders kept open, and what
// is drawn from those pictures without their identity in its key (the frame underlays, the kept
// lower layers, feathered pictures and webcam bubbles). Opening a project or a recording calls
// it, since a file at a path read before may hold other pictures now. The canvas background's
// few decoders stay open (reopening would cost a scrub more than its decode): each is opened
// afresh when its file changed. What is keyed by everything
// it is drawn from stays within its own bounds: the laid-out texts and their shadows, the
// gradients, the stroked paths and the layers' shadows, so the first frames of the next
// project do not make again what the last one made.
void clearReadFrameCaches();

// clearReadFrameCaches, and the kept texts, gradients and strokes too: every picture is made
// again.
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
