#include "Render/Frame/NewestPictures.h"

#include <algorithm>

namespace velotrine {

NewestPictures::NewestPictures(std::size_t count, std::size_t bytes)
    : m_newest(count, bytes)
{
}

std::optional<QImage> NewestPictures::keepOrRecall(const QString& key, const std::optional<QImage>& read)
{
    if (read) {
        m_newest.insert(key, *read, std::size_t(std::max<qsizetype>(read->sizeInBytes(), 1)));
        return read;
    }
    return m_newest.get(key);
}

} // namespace velotrine
