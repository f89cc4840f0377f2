#pragma once

#include "Core/Utilities/LruCache.h"
#include "Core/Utilities/ThreadFlag.h"

#include <QByteArray>
#include <QHashFunctions>
#include <QImage>

#include <atomic>
#include <cstdint>
#include <optional>

namespace velotrine {

// Pictures kept by exact key, kept only from their second drawing: a shape that changes on
// every frame is then not rendered twice. At most `bytes` in all. Thread-safe, any thread.
class KeptPictures {
public:
    KeptPictures(std::size_t count, std::size_t bytes);

    // The picture kept under `key`, counted as reused.
    std::optional<QImage> find(const QByteArray& key);
    // Whether `key` was drawn before (always, inside a KeptFromFirstDrawing); notes it as drawn.
    bool seenBefore(const QByteArray& key);
    void keep(const QByteArray& key, const QImage& picture);
    void clear();
    // The bytes kept (pictures and the keys seen), and a new bound on them: four fifths for the
    // pictures, one for the keys.
    std::size_t cost() const;
    void setMaxCost(std::size_t bytes);
    // Pictures found since the process started.
    std::uint64_t reused() const { return m_reused.load(std::memory_order_relaxed); }

    // While one lives on a thread, its pictures are kept from their first drawing: the layers
    // above a canvas gesture's are drawn again on each of its steps.
    struct FirstDrawingTag;
    using KeptFromFirstDrawing = ThreadFlag<FirstDrawingTag>::Raised;

private:
    struct KeyHash {
        std::size_t operator()(const QByteArray& key) const { return qHash(key); }
    };
    LruCache<QByteArray, QImage, KeyHash> m_pictures;
    LruCache<QByteArray, bool, KeyHash> m_seen;
    std::atomic<std::uint64_t> m_reused { 0 };
};

} // namespace velotrine
