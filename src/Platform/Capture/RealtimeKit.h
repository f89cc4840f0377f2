#pragma once

#include <QDBusConnection>
#include <QString>

#include <cstdint>
#include <optional>

namespace velotrine {

// What RealtimeKit grants any thread of a user's program: its properties, read before asking.
struct RealtimeKitLimits {
    int maxRealtimePriority = 0; // the highest round-robin priority it gives; 0 when none
    int minNiceLevel = 0; // the lowest niceness it gives
    std::int64_t rttimeUSecMax = 0; // the RLIMIT_RTTIME a process must have set before real-time
};

// RealtimeKit (org.freedesktop.RealtimeKit1 on the system bus), the daemon through which a desktop
// gives an ordinary user's threads real-time or raised priority within limits of its own. Calls
// block for at most timeoutMs each and are safe on any thread (not the thread of `bus`'s own
// objects, which could not answer). All calls go to the peer that answered the limits: the bus
// lets only RealtimeKit own its name on the system bus, and so the grant comes from the daemon
// whose limits were read.
class RealtimeKit {
public:
    static constexpr const char* service = "org.freedesktop.RealtimeKit1";
    static constexpr const char* path = "/org/freedesktop/RealtimeKit1";
    static constexpr int kDefaultTimeoutMs = 2000;

    explicit RealtimeKit(QDBusConnection bus, int timeoutMs = kDefaultTimeoutMs);

    // The system bus's RealtimeKit.
    static RealtimeKit system();

    // None when there is no bus, no RealtimeKit on it, or a property it does not answer.
    std::optional<RealtimeKitLimits> limits();

    // Asks for `thread` (a thread of this process, as gettid() names it) to run round-robin at
    // `priority` (MakeThreadRealtime) or at `niceness` (MakeThreadHighPriority); false when refused
    // or unanswered, with the reason in lastError(). RealtimeKit refuses real-time to a process
    // whose RLIMIT_RTTIME is above RTTimeUSecMax, and resets the threads the thread starts.
    bool makeThreadRealtime(std::int64_t thread, int priority);
    bool makeThreadHighPriority(std::int64_t thread, int niceness);

    const QString& lastError() const { return m_lastError; }

private:
    QString destination() const;
    std::optional<std::int64_t> property(const char* name);
    bool call(const char* method, const QVariantList& arguments);

    QDBusConnection m_bus;
    int m_timeoutMs;
    QString m_peer; // the unique name that answered the limits
    QString m_lastError;
};

} // namespace velotrine
