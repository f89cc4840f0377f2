#pragma once

#include <QDBusConnection>
#include <QDBusVirtualObject>
#include <QMutex>
#include <QStringList>
#include <QThread>

#include <climits>
#include <cstdint>
#include <optional>

namespace velotrine::test {

// What one stand-in RealtimeKit answers; a property left empty is not answered (an error reply).
struct RealtimeKitAnswers {
    std::optional<std::int64_t> maxRealtimePriority = 20;
    std::optional<std::int64_t> minNiceLevel = -15;
    std::optional<std::int64_t> rttimeUSecMax = 200000;
    bool grantsRealtime = true;
    int highPriorityGrants = INT_MAX; // refused once this many were granted
    bool answers = true; // false: no reply at all, so the caller waits out its time
};

// A RealtimeKit of the test's own on a private bus, owning org.freedesktop.RealtimeKit1 from a
// connection and a thread of its own (the callers block on theirs). It grants nothing for real;
// it answers as `answers` says and writes each call into `log` ("MakeThreadRealtime 4711 10",
// "MakeThreadHighPriority 4711 -15"), beside what the test writes there itself.
class RealtimeKitStandIn : public QDBusVirtualObject {
public:
    struct Log {
        void add(const QString& entry);
        QStringList entries() const;

    private:
        mutable QMutex m_mutex;
        QStringList m_entries; // guarded by m_mutex
    };

    // Connects to the bus at `address` as `connectionName` and takes the service's name; owns()
    // tells whether it got it.
    RealtimeKitStandIn(const QString& address, const QString& connectionName, Log& log, RealtimeKitAnswers answers);
    ~RealtimeKitStandIn() override;

    bool owns() const { return m_owns; }
    // Gives the name up, keeping the object on the bus under the connection's unique name.
    void releaseName();

    QString introspect(const QString&) const override { return {}; }
    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override;

private:
    QString m_connectionName;
    Log& m_log;
    const RealtimeKitAnswers m_answers;
    int m_highPriorityGranted = 0; // stand-in thread only
    QThread m_thread;
    std::optional<QDBusConnection> m_bus;
    bool m_owns = false;
};

} // namespace velotrine::test
