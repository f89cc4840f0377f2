#include "Render/Frame/NewestPictures.h"

namespace velotrine {

std::optional<QImage> NewestPictures::keepOrRecall(const QString& key, const std::optional<QImage>& read)
{
    const std::lock_guard lock(m_mutex);
    if (read) {
        if (m_newest.size() > 16)
            m_newest.clear();
        m_newest.insert(key, *read);
        return read;
    }
    const auto newest = m_newest.constFind(key);
    return newest == m_newest.constEnd() ? std::nullopt : std::optional<QImage>(*newest);
}

} // namespace velotrine
