#pragma once

#include <QHash>
#include <QImage>
#include <QString>

#include <mutex>
#include <optional>

namespace velotrine {

// The newest picture shown under each key, so a layer whose picture is still being read shows
// the one before it rather than nothing. Bounded: past 16 keys it starts again. Any thread.
class NewestPictures {
public:
    // Keeps `read` as the key's newest and gives it back; without it, the key's newest, if any.
    std::optional<QImage> keepOrRecall(const QString& key, const std::optional<QImage>& read);

private:
    std::mutex m_mutex;
    QHash<QString, QImage> m_newest; // guarded by m_mutex
};

} // namespace velotrine
