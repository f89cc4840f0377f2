#include "App/Services/ProxyGeneratorAdapter.h"

#include "Core/Utilities/VelotrineError.h"

#include "Core/Utilities/ConcurrentRun.h"

namespace velotrine {

ProxyGeneratorAdapter::ProxyGeneratorAdapter(std::shared_ptr<const velotrine::ProxyGenerator> generator)
    : m_generator(generator ? std::move(generator) : std::make_shared<velotrine::ProxyGenerator>())
{
}

QFuture<bool> ProxyGeneratorAdapter::ensureScreenProxy(
    const QString& packageURL, const QString& sourceRelativePath, int maxEdge)
{
    return runKeepingErrors(nullptr, [generator = m_generator, turn = m_turn, packageURL, sourceRelativePath, maxEdge] {
        const std::lock_guard lock(*turn);
        // No proxy (no source, alpha, already small) is a failed future for the caller.
        if (!generator->ensureScreenProxy(packageURL, sourceRelativePath, maxEdge))
            throw VelotrineError::exportFailed(QStringLiteral("No proxy for this recording"));
        return true;
    });
}

QFuture<std::optional<QString>> ProxyGeneratorAdapter::ensureMediaProxy(
    const QString& packageURL, const QString& sourceRelativePath, int maxEdge)
{
    return runKeepingErrors(nullptr, [generator = m_generator, turn = m_turn, packageURL, sourceRelativePath, maxEdge] {
        const std::lock_guard lock(*turn);
        return generator->ensureMediaProxy(packageURL, sourceRelativePath, maxEdge);
    });
}

} // namespace velotrine
