#pragma once

#include <cstddef>

namespace velotrine::ExportFrameRenderer {

// Every cache of pictures the renderer keeps, one per kind in each FrameCacheSet. The set
// shares its budget among them by the table in FrameCaches.cpp; those read from files (or
// drawn from them without their identity in the key) go when a project is opened.
enum class KeptCacheKind {
    videoOverlayFrames,
    overlayImages,
    cameraFrames,
    backgroundPictures,
    layerShadows,
    frameUnderlays,
    lowerLayers,
    scaledScreens,
    newestScreens,
    newestBackgrounds,
    layerMasks,
    turnedMasks,
    textSprites,
    textShadows,
    gradients,
    strokes,
    featheredPictures,
    cameraBubbles,
    keptOverlays,
    gradedOverlays,
    newestOverlays,
    cursorPictures,
    cursorSprites,
    cursorGlyphs,
};
inline constexpr std::size_t kKeptCacheKinds = std::size_t(KeptCacheKind::cursorGlyphs) + 1;

// One cache of a set, as the set sees it. Thread-safe: the set bounds it from any thread.
class KeptCache {
public:
    virtual ~KeptCache() = default;
    // The bytes it keeps now (its pictures, and the keys it remembers).
    virtual std::size_t keptBytes() const = 0;
    // Its new bound; what no longer fits goes, least recent first.
    virtual void setMaxBytes(std::size_t bytes) = 0;
    virtual void clear() = 0;
};

// A cache made as Cache(count, bytes) that tells its cost() and takes setMaxCost (LruCache and
// the caches built on it), as the set keeps it.
template <typename Cache> class HeldCache final : public KeptCache {
public:
    HeldCache(std::size_t count, std::size_t bytes)
        : cache(count, bytes)
    {
    }
    std::size_t keptBytes() const override { return cache.cost(); }
    void setMaxBytes(std::size_t bytes) override { cache.setMaxCost(bytes); }
    void clear() override { cache.clear(); }

    Cache cache;
};

} // namespace velotrine::ExportFrameRenderer
