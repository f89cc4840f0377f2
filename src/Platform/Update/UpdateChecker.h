#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QUrl>

#include <functional>
#include <optional>

class QNetworkAccessManager;

namespace velotrine {

// Asks the product's update feed (an appcast: RSS items, each with a version and the link of
// its release page) whether a newer version exists. It only reads: nothing is ever
// downloaded or run, and the page of a newer version is offered to open in the browser.
// The feed is outside input: only an HTTPS address, no redirect to another scheme, at most
// 1 MiB within 10 s, parsed without a DTD or entities; only https links are offered.
// Main thread.
class UpdateChecker : public QObject {
    Q_OBJECT

public:
    static constexpr qint64 kMaxFeedBytes = 1 << 20;
    static constexpr int kTimeoutMs = 10000;

    struct Release {
        QString version;
        QUrl link;
        bool operator==(const Release&) const = default;
    };
    struct Outcome {
        enum class Kind { upToDate, newer, failed };
        Kind kind = Kind::failed;
        std::optional<Release> release; // newer only
        QString failure; // failed only
    };

    // Fetches the feed's bytes and calls back once with them, or with none and the reason.
    using Fetch = std::function<void(
        const QUrl& feed, std::function<void(std::optional<QByteArray> bytes, const QString& failure)> done)>;

    // Without a fetch, the feed is read over the network.
    UpdateChecker(QString currentVersion, QUrl feed, Fetch fetch = {}, QObject* parent = nullptr);

    // Checks once; `done` runs on the main thread, also after a failure.
    void check(std::function<void(Outcome)> done);

    // The newest item of a feed against the running version.
    static Outcome evaluate(const QByteArray& feed, const QString& currentVersion);
    // Compares dotted versions number by number ("1.10" > "1.9"); negative, 0 or positive.
    static int compareVersions(const QString& a, const QString& b);

private:
    void fetchOverNetwork(const QUrl& feed, std::function<void(std::optional<QByteArray>, const QString&)> done);

    QString m_currentVersion;
    QUrl m_feed;
    Fetch m_fetch;
    QNetworkAccessManager* m_network = nullptr;
};

} // namespace velotrine
