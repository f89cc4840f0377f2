#include "Render/Backgrounds/BackgroundMediaReads.h"

#include "Core/Timeline/TimelineCompositionBuilder.h"
#include "Core/Utilities/PackagePath.h"
#include "Platform/Media/BackgroundDecodePriority.h"
#include "Render/Backgrounds/BackgroundVideoLength.h"
#include "Render/Backgrounds/CanvasBackgroundPainter.h"
#include "Render/Backgrounds/ExportBackground.h"
#include "Render/Frame/FrameCaches.h"
#include "Render/Frame/NewestPictures.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QSet>
#include <QThreadPool>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <mutex>

namespace velotrine::ExportFrameRenderer {

namespace {

// Frames read past the one asked for while playing: a little more than a tick's worth at any
// sample rate, few enough that a scrub does not wait behind them.
constexpr int kFramesAhead = 6;

// What the paint last asked a background's reader for.
struct BackgroundWish {
    QString path;
    QString relativePath;
    std::optional<QString> packageURL;
    double frameRate = 0; // frame indexes per second of medium; 0: no wish
    int edge = 0; // the longest edge a frame is read at
    double blur = 0;
    double duration = 0;
    bool loop = true;
    long long wanted = 0;
    int ahead = 0;
    std::function<void()> arrived;
    // Set: each frame is kept as the canvas's area of this size over this colour
    // (CanvasBackgroundPainter::mediaArea), so the paint only draws it.
    QSizeF areaSize;
    QColor areaColour;
};

// Beyond this many frame indexes from the frame decoded last, a wished frame is a jump: the
// decoder seeks and decodes on from a keyframe, and the edit proxy's frame stands in meanwhile.
constexpr long long kJumpFrames = kFramesAhead;

// What a background's readers learnt of its medium.
struct DecodedSoFar {
    int naturalEdge = 0; // the medium's long edge
    long long lastIndex = 0; // the frame decoded last
};

// The edit proxy's frame of a wished index, shown until that frame itself is in.
struct StandIn {
    long long index = 0;
    QImage picture;
};

// Everything below by reader identity, guarded by `mutex`.
struct BackgroundReaders {
    std::mutex mutex;
    QHash<QString, BackgroundWish> wishes;
    QSet<QString> running; // a reader is on the pool (it follows the wish)
    QHash<QString, FileState> undecodable; // the file's state when not one frame decoded
    QHash<QString, DecodedSoFar> decoded;
    QHash<QString, StandIn> standIns;
    std::atomic<std::uint64_t> heldPaints { 0 };
    std::atomic<std::uint64_t> standInPaints { 0 };
    std::atomic<std::uint64_t> framePaints { 0 };
    std::atomic<std::uint64_t> decodedFrames { 0 };
    std::atomic<std::uint64_t> readerRuns { 0 };
};

BackgroundReaders& backgroundReaders()
{
    static BackgroundReaders readers;
    return readers;
}

// The stand-ins' own worker, one at a time, each at the background decode niceness (and the
// proxy's decoders opened there start their threads at it): on a busy machine the frame of the
// time, decoding beside it, is served first, and a scrub never waits behind its stand-in. As
// the application ends it takes no more and finishes those it has, while their news can still
// reach the application.
class StandInWorker {
public:
    static StandInWorker& instance()
    {
        static StandInWorker worker;
        return worker;
    }

    void start(std::function<void()> work)
    {
        const std::lock_guard lock(m_mutex);
        if (!m_closed)
            startWithCaches(std::move(work), &m_pool);
    }

private:
    StandInWorker()
    {
        m_pool.setMaxThreadCount(1);
        qAddPostRoutine([] { instance().close(); });
    }

    void close()
    {
        {
            const std::lock_guard lock(m_mutex);
            m_closed = true;
        }
        m_pool.waitForDone();
    }

    std::mutex m_mutex;
    bool m_closed = false; // guarded by m_mutex
    QThreadPool m_pool;
};

// The medium time a frame index stands for, held inside the medium as the export holds it
// (the last index of a looping medium is its last frame, not the first).
double indexSeconds(const BackgroundWish& wish, long long index)
{
    return std::clamp(double(index) / wish.frameRate, 0.0, std::max(wish.duration - 0.001, 0.0));
}

// The index after `index` in playing order: wrapping to 0 past the end of a looping medium;
// none past the last frame of a held one.
std::optional<long long> nextIndex(const BackgroundWish& wish, long long index)
{
    const long long last = backgroundVideoFrameIndex(
        backgroundVideoTime(std::max(wish.duration, 0.0), wish.duration, false), wish.frameRate);
    if (index < last)
        return index + 1;
    if (wish.loop && wish.duration >= 0.001)
        return 0;
    return std::nullopt;
}

QString frameKey(const BackgroundWish& wish, long long index)
{
    const QString key = blurredBackgroundKey(backgroundVideoFrameKey(wish.packageURL, wish.relativePath, index)
            + QStringLiteral("|edge=") + QString::number(wish.edge),
        wish.blur);
    if (wish.areaSize.isEmpty())
        return key;
    return key + QStringLiteral("|area=") + QString::number(wish.areaSize.width(), 'g', 17) + u'x'
        + QString::number(wish.areaSize.height(), 'g', 17) + u'|' + QString::number(wish.areaColour.rgba64());
}

// The edge a canvas drawn at `size` reads its background video at: its long edge rounded up
// to 128 pixels, so a resize by a few pixels reads nothing again.
int readEdgeFor(QSizeF size)
{
    const double longest = std::max({ size.width(), size.height(), 1.0 });
    return std::max(int(std::ceil(longest / 128.0)) * 128, 128);
}

// The first frame of the wished window (the wanted one and those ahead) not in the cache.
std::optional<long long> firstMissing(const BackgroundWish& wish)
{
    FrameCache& cache = videoOverlayFrameCache();
    std::optional<long long> index = wish.wanted;
    for (int k = 0; k <= wish.ahead && index; ++k) {
        if (!cache.contains(frameKey(wish, *index)))
            return index;
        index = nextIndex(wish, *index);
    }
    return std::nullopt;
}

// The background's edit proxy when the package has one (the preview's qualities, the default
// first): its frames are smaller and its keyframes closer, so any frame of it decodes soon.
std::optional<QString> editProxyFile(const BackgroundWish& wish)
{
    if (!wish.packageURL)
        return std::nullopt;
    for (const int edge : { 720, 1080, 540 }) {
        const std::optional<QString> proxy = resolvePackagePath(
            *wish.packageURL, TimelineCompositionBuilder::editProxyRelativePath(wish.relativePath, edge));
        if (proxy && QFileInfo(*proxy).isFile() && QDir::cleanPath(*proxy) != QDir::cleanPath(wish.path))
            return proxy;
    }
    return std::nullopt;
}

QImage laidOut(const BackgroundWish& wish, const QImage& frame, double scale)
{
    QImage picture = blurBackgroundImage(frame, wish.blur, scale);
    if (!wish.areaSize.isEmpty())
        picture = CanvasBackgroundPainter::mediaArea(wish.areaColour, wish.areaSize, picture);
    return picture;
}

// Whether the proxy's frame of `index` should still stand in: that index is the one wished and
// its own frame is not in. Under readers.mutex.
bool standInWanted(
    const BackgroundReaders& readers, const QString& identity, const BackgroundWish& wish, long long index)
{
    return readers.wishes.value(identity).wanted == index && !videoOverlayFrameCache().contains(frameKey(wish, index));
}

// Decodes the proxy's frame of `index` and keeps it as the stand-in while that index is still
// the one wished, blurred as the medium's own frame would be (`naturalEdge` is the medium's).
// A stand-in the scrub has moved past is not decoded at all.
void readStandIn(
    const QString& identity, const BackgroundWish& wish, long long index, const QString& proxy, int naturalEdge)
{
    BackgroundReaders& readers = backgroundReaders();
    {
        const std::lock_guard lock(readers.mutex);
        if (!standInWanted(readers, identity, wish, index))
            return;
    }
    std::optional<ScaledVideoFrame> frame;
    try {
        frame = grabVideoFrameAtMost(proxy, indexSeconds(wish, index), wish.edge);
    } catch (...) {
    }
    if (!frame)
        return;
    const int edge = std::max(frame->image.width(), frame->image.height());
    const QImage picture = laidOut(wish, frame->image, std::min(double(edge) / naturalEdge, 1.0));
    {
        const std::lock_guard lock(readers.mutex);
        if (!standInWanted(readers, identity, wish, index))
            return;
        readers.standIns.insert(identity, StandIn { index, picture });
    }
    if (wish.arrived)
        wish.arrived();
}

// The reader of one background: decodes the wished window in order until it is all in,
// following the wish as the paint moves it. A jump while paused starts the edit proxy's frame
// of the time beside it. When not one frame decodes, the file is not read again until it
// changes.
void readBackgroundFrames(const QString& identity)
{
    BackgroundReaders& readers = backgroundReaders();
    ++readers.readerRuns;
    bool decodedAny = false;
    std::optional<std::optional<QString>> proxy; // looked up at the first jump
    for (;;) {
        BackgroundWish wish;
        std::optional<long long> missing;
        {
            // Ending under the lock: a wish stored after this look starts a new reader.
            const std::lock_guard lock(readers.mutex);
            wish = readers.wishes.value(identity);
            if (wish.frameRate > 0)
                missing = firstMissing(wish);
            if (!missing) {
                readers.running.remove(identity);
                return;
            }
        }
        std::optional<DecodedSoFar> known;
        {
            const std::lock_guard lock(readers.mutex);
            if (readers.decoded.contains(identity))
                known = readers.decoded.value(identity);
        }
        const bool jump = known && wish.ahead == 0 && *missing == wish.wanted
            && std::abs(*missing - known->lastIndex) > kJumpFrames;
        if (jump) {
            if (!proxy)
                proxy = editProxyFile(wish);
            if (*proxy) {
                StandInWorker::instance().start(
                    [identity, wish, index = *missing, file = **proxy, edge = known->naturalEdge] {
                        lowerBackgroundDecodePriority();
                        readStandIn(identity, wish, index, file, edge);
                    });
            }
        }
        const FileState state = fileState(wish.path);
        std::optional<ScaledVideoFrame> frame;
        try {
            frame = grabVideoFrameAtMost(wish.path, indexSeconds(wish, *missing), wish.edge);
        } catch (...) {
        }
        if (!frame) {
            const std::lock_guard lock(readers.mutex);
            if (!decodedAny)
                readers.undecodable.insert(identity, state);
            readers.running.remove(identity);
            return;
        }
        decodedAny = true;
        ++readers.decodedFrames;
        const QImage picture = laidOut(wish, frame->image, frame->scale);
        videoOverlayFrameCache().insert(frameKey(wish, *missing), picture, imageCost(picture));
        bool stillWanted = false;
        {
            const std::lock_guard lock(readers.mutex);
            readers.undecodable.remove(identity);
            const int edge = std::max(frame->image.width(), frame->image.height());
            readers.decoded.insert(
                identity, DecodedSoFar { std::max(int(std::lround(edge / frame->scale)), 1), *missing });
            stillWanted = readers.wishes.value(identity).wanted == *missing;
        }
        if (stillWanted && wish.arrived)
            wish.arrived();
    }
}

// The image file and its blurred copy, read once.
bool readBackgroundImage(const QString& path, const QString& key, double blur)
{
    ++backgroundReaders().readerRuns;
    const std::optional<QImage> picture = stillImage(path);
    if (!picture)
        return false;
    FrameCache& cache = backgroundFrameCache();
    // The picture shown is kept even beyond the cache's share (a 4K wallpaper): refused, it
    // would never show and each paint would read it again.
    const QString blurKey = blurredBackgroundKey(key, blur);
    if (blurKey == key) {
        cache.remove(key);
        cache.insertOrKeptInUse(key, *picture, imageCost(*picture));
        return true;
    }
    cache.insert(key, *picture, imageCost(*picture));
    const QImage blurred = blurBackgroundImage(*picture, blur);
    cache.remove(blurKey);
    cache.insertOrKeptInUse(blurKey, blurred, imageCost(blurred));
    return true;
}

// The picture asked for when it is in (kept as the background's newest), else the newest one.
std::optional<QImage> shownPicture(const QString& identity, const std::optional<QImage>& asked)
{
    BackgroundReaders& readers = backgroundReaders();
    if (!asked)
        ++readers.heldPaints;
    return FrameCacheScope::caches()
        .kept<NewestPictures>(KeptCacheKind::newestBackgrounds, 16)
        .keepOrRecall(identity, asked);
}

// The same for a video background, where the edit proxy's frame of the wished index stands in
// until the frame itself is in; the frame itself, once in, ends the stand-in.
std::optional<QImage> shownFrame(const QString& identity, long long wanted, const std::optional<QImage>& asked)
{
    BackgroundReaders& readers = backgroundReaders();
    {
        const std::lock_guard lock(readers.mutex);
        const auto standIn = readers.standIns.constFind(identity);
        if (standIn != readers.standIns.constEnd()) {
            if (!asked && standIn->index == wanted) {
                ++readers.heldPaints;
                ++readers.standInPaints;
                return standIn->picture;
            }
            if (asked)
                readers.standIns.erase(standIn);
        }
    }
    if (asked)
        ++readers.framePaints;
    return shownPicture(identity, asked);
}

// The video background's frame of the time from the cache, its reader started or moved on
// when it is not in (or, playing, the frames ahead are not); else the newest one.
std::optional<QImage> videoPictureLater(const CanvasSettings& canvas, double time, const ExportRenderSnapshot& snapshot,
    const QString& absolutePath, const std::function<void()>& arrived, bool readAhead, QSizeF drawnSize,
    QSizeF areaSize, const QColor& areaColour)
{
    const QString& relative = *snapshot.backgroundMediaRelativePath;
    BackgroundWish wish;
    wish.path = absolutePath;
    wish.relativePath = relative;
    wish.packageURL = snapshot.packageURL;
    wish.frameRate = std::max(snapshot.sampleFrameRate, 12.0);
    wish.edge = readEdgeFor(drawnSize);
    wish.blur = canvas.backgroundMediaBlur;
    wish.duration = backgroundVideoSeconds(absolutePath, snapshot.backgroundMediaDuration);
    wish.loop = canvas.backgroundVideoLoop;
    wish.ahead = readAhead ? kFramesAhead : 0;
    wish.arrived = arrived;
    wish.areaSize = areaSize;
    wish.areaColour = areaColour;
    wish.wanted = backgroundVideoFrameIndex(backgroundVideoTime(time, wish.duration, wish.loop), wish.frameRate);
    const QString identity = scopedFrameCacheKey(snapshot.packageURL,
        QStringLiteral("bgvid-reader:") + relative + (wish.loop ? QStringLiteral("|loop") : QStringLiteral("|hold")));
    const std::optional<QImage> picture = videoOverlayFrameCache().get(frameKey(wish, wish.wanted));
    // The reader runs on while the window ahead is not all in, so playing never waits.
    if (!picture || (readAhead && firstMissing(wish))) {
        BackgroundReaders& readers = backgroundReaders();
        bool start = false;
        {
            const std::lock_guard lock(readers.mutex);
            if (readers.wishes.size() > 16 && !readers.wishes.contains(identity) && readers.running.isEmpty()) {
                readers.wishes.clear();
                readers.decoded.clear();
                readers.standIns.clear();
            }
            readers.wishes.insert(identity, wish);
            const auto failed = readers.undecodable.constFind(identity);
            const bool refused = failed != readers.undecodable.constEnd() && *failed == fileState(absolutePath);
            start = !refused && !readers.running.contains(identity);
            if (start)
                readers.running.insert(identity);
        }
        if (start)
            startWithCaches([identity] { readBackgroundFrames(identity); });
    }
    return shownFrame(identity, wish.wanted, picture);
}

} // namespace

std::optional<QImage> backgroundPictureLater(const CanvasSettings& canvas, double time,
    const ExportRenderSnapshot& snapshot, const QString& absolutePath, const std::function<void()>& arrived,
    bool readAhead, QSizeF drawnSize)
{
    using Kind = CanvasSettings::BackgroundKind;
    if (!snapshot.backgroundMediaRelativePath)
        return std::nullopt;
    const QString& relative = *snapshot.backgroundMediaRelativePath;
    const double blur = canvas.backgroundMediaBlur;

    if (canvas.backgroundKind == Kind::image || canvas.backgroundKind == Kind::wallpaper) {
        const QString key = backgroundImageKey(snapshot.packageURL, relative);
        const QString shownKey = blurredBackgroundKey(key, blur);
        FrameCache& cache = backgroundFrameCache();
        const std::optional<QImage> picture = readLater(
            shownKey, absolutePath, [&] { return cache.get(shownKey); },
            [absolutePath, key, blur] { return readBackgroundImage(absolutePath, key, blur); }, arrived);
        return shownPicture(key, picture);
    }
    if (canvas.backgroundKind != Kind::video)
        return std::nullopt;

    return videoPictureLater(canvas, time, snapshot, absolutePath, arrived, readAhead, drawnSize, {}, {});
}

std::optional<QImage> backgroundVideoAreaLater(const CanvasSettings& canvas, double time,
    const ExportRenderSnapshot& snapshot, const QString& absolutePath, const std::function<void()>& arrived,
    bool readAhead, QSizeF size, const QColor& colour)
{
    if (!snapshot.backgroundMediaRelativePath || canvas.backgroundKind != CanvasSettings::BackgroundKind::video
        || size.isEmpty())
        return std::nullopt;
    return videoPictureLater(canvas, time, snapshot, absolutePath, arrived, readAhead, size, size, colour);
}

BackgroundReadCounts backgroundReadCounts()
{
    BackgroundReaders& readers = backgroundReaders();
    return { readers.heldPaints.load(), readers.decodedFrames.load(), readers.readerRuns.load(),
        readers.standInPaints.load(), readers.framePaints.load() };
}

} // namespace velotrine::ExportFrameRenderer
