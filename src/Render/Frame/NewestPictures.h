#pragma once

#include "Core/Utilities/LruCache.h"

#include <QImage>
#include <QString>

#include <optional>

namespace velotrine {

// The newest picture shown under each key, so a layer whose picture is still being read shows
// the one before it rather than nothing. An LRU bounded by keys and bytes. Any thread.
class NewestPictures {
public:
    NewestPictures(std::size_t count, std::size_t bytes);
    // Keeps `read` as the key's newest and gives it back; without it, the key's newest, if any.
    std::optional<QImage> keepOrRecall(const QString& key, const std::optional<QImage>& read);

    std::size_t cost() const { return m_newest.cost(); }
    void setMaxCost(std::size_t bytes) { m_newest.setMaxCost(bytes); }
    void clear() { m_newest.clear(); }

private:
    LruCache<QString, QImage> m_newest;
};

} // namespace velotrine
