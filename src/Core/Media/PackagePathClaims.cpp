#include "Core/Media/PackagePathClaims.h"

#include <QDir>

namespace velotrine {

PackagePathClaims::Token PackagePathClaims::open()
{
    std::lock_guard lock(m_mutex);
    const Token token = m_next++;
    m_paths.insert(token, {});
    m_keys.insert(token, {});
    return token;
}

void PackagePathClaims::add(Token token, const QString& packageURL, const QString& relativePath)
{
    std::lock_guard lock(m_mutex);
    const auto paths = m_paths.find(token);
    if (paths == m_paths.end())
        return;
    const QString claimed = key(packageURL, relativePath);
    paths->append(relativePath);
    m_keys[token].append(claimed);
    ++m_claimed[claimed];
}

QStringList PackagePathClaims::paths(Token token) const
{
    std::lock_guard lock(m_mutex);
    return m_paths.value(token);
}

void PackagePathClaims::close(Token token)
{
    std::lock_guard lock(m_mutex);
    for (const QString& claimed : m_keys.take(token)) {
        const auto count = m_claimed.find(claimed);
        if (count != m_claimed.end() && --*count <= 0)
            m_claimed.erase(count);
    }
    m_paths.remove(token);
}

bool PackagePathClaims::isClaimed(const QString& packageURL, const QString& relativePath) const
{
    std::lock_guard lock(m_mutex);
    return m_claimed.contains(key(packageURL, relativePath));
}

QString PackagePathClaims::key(const QString& packageURL, const QString& relativePath)
{
    return QDir::cleanPath(packageURL) + u'\n' + QDir::cleanPath(relativePath);
}

} // namespace velotrine
