#include "Platform/Keychain/VelotrineKeychain.h"

#include <QFuture>

namespace velotrine {

namespace {

class UnavailableKeychain final : public VelotrineKeychain {
public:
    QFuture<std::optional<QString>> get(const QString&) override
    {
        return QtFuture::makeReadyFuture(std::optional<QString>());
    }
    QFuture<WriteOutcome> set(const std::optional<QString>&, const QString&) override
    {
        return QtFuture::makeReadyFuture(WriteOutcome { QStringLiteral("no keyring is available") });
    }
};

} // namespace

std::shared_ptr<VelotrineKeychain> VelotrineKeychain::unavailable() { return std::make_shared<UnavailableKeychain>(); }

} // namespace velotrine
