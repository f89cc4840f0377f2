#pragma once

#include "App/ProductIdentity.h"

#include <QDBusConnection>
#include <QDBusContext>
#include <QObject>
#include <QStringList>
#include <QVariantMap>

#include <sys/types.h>
#include <unistd.h>

namespace velotrine {

struct LaunchRequest;

// The one running copy of the application on the session bus: it owns the name of the
// desktop file id ("com.quillhaven.Velotrine") and serves org.freedesktop.Application at
// /com/quillhaven/Velotrine, so a second start (the launcher, the file manager's "Open With",
// `velotrine OTHER.zephyrcut`) hands its request over and exits instead of running a second
// copy that would write the same packages. Only callers of this user are served.
// Without a session bus each start runs on its own. Main thread; calls arrive through the
// event loop.
class DesktopInstance : public QObject, protected QDBusContext {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Application")

public:
    static constexpr const char* kServiceName = ProductIdentity::kDesktopFileId;
    static constexpr const char* kObjectPath = "/com/quillhaven/Velotrine";
    // The desktop entry's action that shows the record bar.
    static constexpr const char* kRecordAction = "record";

    // States: unclaimed -> primary (owns the name), or -> secondary (another copy does) or
    // -> standalone (no bus); claim() decides once.
    enum class Role { unclaimed, primary, secondary, standalone };

    // What handOff found.
    enum class HandOff {
        taken, // the running copy took the request
        unanswered, // it did not answer in time, or this start is not secondary
        otherUser, // the running copy belongs to another user: nothing was sent to it
    };

    // `user` is the user this start runs as (tests pass another to stand for a copy that
    // belongs to someone else).
    explicit DesktopInstance(QDBusConnection bus, QObject* parent = nullptr, uid_t user = ::getuid());
    ~DesktopInstance() override;

    // Takes the bus name, or finds that a running copy has it.
    Role claim();
    Role role() const { return m_role; }

    // Secondary only: gives the running copy the request (Activate, Open, ActivateAction) and
    // waits for it to take it within `timeoutMs`. A copy of another user is given nothing.
    HandOff handOff(const LaunchRequest& request, int timeoutMs = 10000);

signals:
    // Another start asked to bring the application forward; `paths` (absolute, possibly
    // not packages) and the record bar come with it when asked for.
    void activationRequested();
    void openRequested(const QStringList& paths);
    void recordRequested();

public slots:
    // org.freedesktop.Application, called over the bus.
    Q_SCRIPTABLE void Activate(const QVariantMap& platformData);
    Q_SCRIPTABLE void Open(const QStringList& uris, const QVariantMap& platformData);
    Q_SCRIPTABLE void ActivateAction(
        const QString& name, const QVariantList& parameter, const QVariantMap& platformData);

private:
    bool callerIsThisUser();
    bool call(const QString& method, const QVariantList& arguments, int timeoutMs);
    // Whether the bus name's owner runs as this user: paths go to no one else's program.
    bool ownerIsThisUser() const;

    QDBusConnection m_bus;
    uid_t m_user;
    Role m_role = Role::unclaimed;
};

} // namespace velotrine
