#pragma once

#include "App/Services/ProjectMediaServices.h"
#include "Platform/Media/ProxyGenerator.h"

#include <memory>
#include <mutex>

namespace velotrine {

// The application state's proxy generator over the transcoder: each call runs on the thread
// pool, and the calls of one adapter wait for each other so they come out in order.
class ProxyGeneratorAdapter final : public app::ProxyGenerator {
public:
    explicit ProxyGeneratorAdapter(std::shared_ptr<const velotrine::ProxyGenerator> generator = {});

    QFuture<bool> ensureScreenProxy(const QString& packageURL, const QString& sourceRelativePath, int maxEdge) override;
    QFuture<std::optional<QString>> ensureMediaProxy(
        const QString& packageURL, const QString& sourceRelativePath, int maxEdge) override;

private:
    std::shared_ptr<const velotrine::ProxyGenerator> m_generator;
    std::shared_ptr<std::mutex> m_turn = std::make_shared<std::mutex>();
};

} // namespace velotrine
