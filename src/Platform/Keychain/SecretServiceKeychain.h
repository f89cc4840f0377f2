#pragma once

#include "Platform/Keychain/VelotrineKeychain.h"

namespace velotrine {

// VelotrineKeychain over the desktop's Secret Service through QtKeychain. The insecure
// fallback (a plain settings file) is never used: without a Secret Service every call fails,
// and a read reads as none. The collection's lock stands in for "readable only while
// unlocked"; items stay in the user's own keyring on this machine. Main thread.
class SecretServiceKeychain final : public VelotrineKeychain {
public:
    QFuture<std::optional<QString>> get(const QString& account) override;
    QFuture<WriteOutcome> set(const std::optional<QString>& value, const QString& account) override;
};

} // namespace velotrine
