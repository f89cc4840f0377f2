#pragma once

#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <mutex>

namespace velotrine {

// The package paths an import or an extraction is writing and registers itself through its
// own undoable command: the watcher's reconcile leaves them alone, so that it never registers
// them first (outside the history) nor brings back a file the task removed. A claim ends
// after the command ran or the files were removed. Thread-safe: the writer adds its paths
// from its worker before each write, the reconcile reads them on the main thread.
class PackagePathClaims {
public:
    using Token = std::uint64_t;

    Token open();
    // `relativePath` below `packageURL`, as the catalogue would store it.
    void add(Token token, const QString& packageURL, const QString& relativePath);
    // The paths the claim holds, in the order added.
    QStringList paths(Token token) const;
    void close(Token token);
    bool isClaimed(const QString& packageURL, const QString& relativePath) const;

private:
    static QString key(const QString& packageURL, const QString& relativePath);

    mutable std::mutex m_mutex;
    Token m_next = 1;
    QHash<Token, QStringList> m_paths; // relative paths per claim
    QHash<Token, QStringList> m_keys;
    QHash<QString, int> m_claimed; // key -> number of claims holding it
};

} // namespace velotrine
