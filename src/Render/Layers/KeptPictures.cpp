#include "Render/Layers/KeptPictures.h"

namespace velotrine {

KeptPictures::KeptPictures(std::size_t count, std::size_t bytes)
    : m_pictures(count, bytes / 5 * 4)
    , m_seen(count * 8, bytes / 5)
{
}

std::size_t KeptPictures::cost() const { return m_pictures.cost() + m_seen.cost(); }

void KeptPictures::setMaxCost(std::size_t bytes)
{
    m_pictures.setMaxCost(bytes / 5 * 4);
    m_seen.setMaxCost(bytes / 5);
}

std::optional<QImage> KeptPictures::find(const QByteArray& key)
{
    std::optional<QImage> kept = m_pictures.get(key);
    if (kept)
        m_reused.fetch_add(1, std::memory_order_relaxed);
    return kept;
}

bool KeptPictures::seenBefore(const QByteArray& key)
{
    if (m_seen.contains(key))
        return true;
    m_seen.insert(key, true, std::size_t(key.size()));
    return ThreadFlag<FirstDrawingTag>::isRaised();
}

void KeptPictures::keep(const QByteArray& key, const QImage& picture)
{
    m_pictures.insert(key, picture, std::size_t(picture.sizeInBytes()) + std::size_t(key.size()));
}

void KeptPictures::clear()
{
    m_pictures.clear();
    m_seen.clear();
}

} // namespace velotrine
