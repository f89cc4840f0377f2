#include "Platform/Imaging/OpaquePictures.h"

#include <algorithm>
#include <array>
#include <mutex>

namespace velotrine::OpaquePictures {

namespace {

struct Marks {
    std::mutex mutex;
    std::array<qint64, kRemembered> keys {}; // a ring, oldest overwritten; guarded by mutex
    std::size_t next = 0; // guarded by mutex
};

Marks& marks()
{
    static Marks kept;
    return kept;
}

} // namespace

void mark(const QImage& picture)
{
    if (picture.isNull())
        return;
    Marks& m = marks();
    std::lock_guard lock(m.mutex);
    m.keys[m.next] = picture.cacheKey();
    m.next = (m.next + 1) % m.keys.size();
}

bool isMarked(const QImage& picture)
{
    if (picture.isNull())
        return false;
    const qint64 key = picture.cacheKey();
    Marks& m = marks();
    std::lock_guard lock(m.mutex);
    return std::find(m.keys.begin(), m.keys.end(), key) != m.keys.end();
}

bool isOpaque(const QImage& picture) { return !picture.isNull() && (!picture.hasAlphaChannel() || isMarked(picture)); }

} // namespace velotrine::OpaquePictures
