#include "Support/SessionBusDaemon.h"

#include <QStandardPaths>

namespace velotrine::test {

SessionBusDaemon::SessionBusDaemon()
{
    const QString daemon = QStandardPaths::findExecutable(QStringLiteral("dbus-daemon"));
    if (daemon.isEmpty())
        return;
    m_daemon.setProgram(daemon);
    m_daemon.setArguments({ QStringLiteral("--session"), QStringLiteral("--nofork"), QStringLiteral("--nopidfile"),
        QStringLiteral("--print-address=1"), QStringLiteral("--address=unix:tmpdir=/tmp") });
    m_daemon.setStandardErrorFile(QProcess::nullDevice());
    m_daemon.start();
    if (!m_daemon.waitForStarted(10000))
        return;
    // The address line comes once the bus listens.
    while (!m_daemon.canReadLine() && m_daemon.state() == QProcess::Running)
        m_daemon.waitForReadyRead(30000);
    m_address = QString::fromUtf8(m_daemon.readLine()).trimmed();
}

SessionBusDaemon::~SessionBusDaemon()
{
    if (m_daemon.state() == QProcess::NotRunning)
        return;
    m_daemon.terminate();
    if (!m_daemon.waitForFinished(10000)) {
        m_daemon.kill();
        m_daemon.waitForFinished(10000);
    }
}

} // namespace velotrine::test
