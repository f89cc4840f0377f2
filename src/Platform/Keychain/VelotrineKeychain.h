#pragma once

#include <QFuture>
#include <QString>

#include <memory>
#include <optional>

namespace velotrine {

// The user's own API keys, one text per account of the one service
// "com.quillhaven.Velotrine.ai" ("elevenlabs", "primary"). Held by the desktop's secure store
// only: never in the preferences, a log or an error text.
//
// Threads: called on the main thread; every future finishes on the main thread. The store
// answers asynchronously (over D-Bus), so a caller never waits for it inside a paint.
class VelotrineKeychain {
public:
    static constexpr const char* kService = "com.quillhaven.Velotrine.ai";

    // What a write did: empty `failure` on success, else the store's reason (which never holds
    // the key).
    struct WriteOutcome {
        QString failure;
        bool succeeded() const { return failure.isEmpty(); }
    };

    virtual ~VelotrineKeychain() = default;

    // The stored text, or none: no item, a failed read (a locked or missing store) and data
    // that is not UTF-8 all read as none.
    virtual QFuture<std::optional<QString>> get(const QString& account) = 0;
    // Replaces the item in place with `value`; none or empty text removes it. A failed write
    // leaves the item that was stored before.
    virtual QFuture<WriteOutcome> set(const std::optional<QString>& value, const QString& account) = 0;

    // A keychain with no store behind it: reads give none, writes fail. For a program built
    // without one and for tests that need no key.
    static std::shared_ptr<VelotrineKeychain> unavailable();
};

} // namespace velotrine
