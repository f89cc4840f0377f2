#include "Render/Frame/ExportFrameCaches.h"

#include "Core/Export/ExportMemoryBudget.h"
#include "Core/Utilities/VelotrineError.h"
#include "Platform/Imaging/BoundedImageReader.h"
#include "Platform/Media/VideoFrameDecoder.h"
#include "Render/Backgrounds/CanvasGradientPainter.h"

#include <list>
#include <memory>
#include <mutex>

namespace velotrine::ExportFrameRenderer {

namespace {

// Decoders kept open between grabs, a few in all: the stills of a reversed clip come one
// frame index after another, and opening the file each time would cost more than the decode.
class DecoderPool {
public:
    std::unique_ptr<VideoFrameDecoder> take(const QString& path)
    {
        {
            std::lock_guard lock(m_mutex);
            for (auto entry = m_idle.begin(); entry != m_idle.end(); ++entry) {
                if (entry->first == path) {
                    std::unique_ptr<VideoFrameDecoder> decoder = std::move(entry->second);
                    m_idle.erase(entry);
                    return decoder;
                }
            }
        }
        return std::make_unique<VideoFrameDecoder>(path, -1, 1);
    }

    void give(const QString& path, std::unique_ptr<VideoFrameDecoder> decoder)
    {
        std::lock_guard lock(m_mutex);
        m_idle.emplace_front(path, std::move(decoder));
        if (m_idle.size() > kMaximumIdle)
            m_idle.pop_back();
    }

    void clear()
    {
        std::lock_guard lock(m_mutex);
        m_idle.clear();
    }

private:
    static constexpr std::size_t kMaximumIdle = 8;
    std::mutex m_mutex;
    std::list<std::pair<QString, std::unique_ptr<VideoFrameDecoder>>> m_idle; // guarded by m_mutex, newest first
};

DecoderPool& decoderPool()
{
    static DecoderPool pool;
    return pool;
}

} // namespace

namespace {

// Shares of the frame cache budget: half for video frames, a sixth for each of the others.
std::size_t shareOf(std::int64_t budget, int sixths)
{
    return std::size_t(std::max<std::int64_t>(budget, 0) * sixths / 6);
}

std::int64_t defaultBudget() { return ExportMemoryBudget::frameCacheBytes(QSize(1920, 1080)); }

} // namespace

FrameCache& videoOverlayFrameCache()
{
    static FrameCache cache(2048, shareOf(defaultBudget(), 3));
    return cache;
}

FrameCache& imageOverlayCache()
{
    static FrameCache cache(256, shareOf(defaultBudget(), 1));
    return cache;
}

FrameCache& cameraFrameCache()
{
    static FrameCache cache(1024, shareOf(defaultBudget(), 1));
    return cache;
}

FrameCache& backgroundFrameCache()
{
    static FrameCache cache(256, shareOf(defaultBudget(), 1));
    return cache;
}

void setFrameCacheBudget(std::int64_t bytes)
{
    videoOverlayFrameCache().setMaxCost(shareOf(bytes, 3));
    imageOverlayCache().setMaxCost(shareOf(bytes, 1));
    cameraFrameCache().setMaxCost(shareOf(bytes, 1));
    backgroundFrameCache().setMaxCost(shareOf(bytes, 1));
}

void clearFrameCaches()
{
    videoOverlayFrameCache().clear();
    imageOverlayCache().clear();
    cameraFrameCache().clear();
    backgroundFrameCache().clear();
    CanvasGradientPainter::clearBackgroundCache();
    decoderPool().clear();
}

std::size_t imageCost(const QImage& image) { return std::size_t(std::max<qsizetype>(image.sizeInBytes(), 1)); }

QString scopedFrameCacheKey(const std::optional<QString>& packageURL, const QString& suffix)
{
    if (!packageURL)
        return suffix;
    return *packageURL + u'|' + suffix;
}

std::optional<QImage> stillImage(const QString& absolutePath)
{
    const QString key = QStringLiteral("still:") + absolutePath;
    if (std::optional<QImage> cached = videoOverlayFrameCache().get(key))
        return cached;
    // A file of the package, read with bounds: a FIFO or a huge picture must not stall a worker.
    const std::optional<QImage> image = readBoundedImageFile(absolutePath);
    if (!image)
        return std::nullopt;
    videoOverlayFrameCache().insert(key, *image, imageCost(*image));
    return image;
}

std::optional<QImage> grabVideoFrame(const QString& absolutePath, double sourceSeconds, const std::optional<QString>&)
{
    try {
        std::unique_ptr<VideoFrameDecoder> decoder = decoderPool().take(absolutePath);
        std::optional<DecodedVideoFrame> frame
            = decoder->frameAt(std::max(sourceSeconds, 0.0), FrameSelection::atOrBefore);
        decoderPool().give(absolutePath, std::move(decoder));
        if (!frame || frame->image.isNull())
            return std::nullopt;
        return frame->image;
    } catch (const VelotrineError&) {
        return std::nullopt;
    }
}

} // namespace velotrine::ExportFrameRenderer
