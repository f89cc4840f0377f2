#include "PrivateXServer.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <QThread>

namespace velotrine::test {

PrivateXServer::PrivateXServer(QSize size)
    : m_server(size)
{
    if (!m_server.isRunning()) {
        m_error = QStandardPaths::findExecutable(QStringLiteral("Xvfb")).isEmpty()
            ? QStringLiteral("Xvfb is not installed")
            : QStringLiteral("Xvfb did not start");
        return;
    }
    m_display = QString::fromLatin1(m_server.displayName());
    m_hadDisplay = qEnvironmentVariableIsSet("DISPLAY");
    m_previousDisplay = qgetenv("DISPLAY");
    qputenv("DISPLAY", m_display.toLatin1());
}

PrivateXServer::~PrivateXServer()
{
    if (m_display.isEmpty())
        return;
    if (m_hadDisplay)
        qputenv("DISPLAY", m_previousDisplay);
    else
        qunsetenv("DISPLAY");
}

bool PrivateXServer::xdotool(const QStringList& arguments) const
{
    if (!isRunning())
        return false;
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("DISPLAY"), m_display);
    process.setProcessEnvironment(environment);
    process.start(QStringLiteral("xdotool"), arguments);
    return process.waitForFinished(10000) && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}

bool spinUntil(const std::function<bool()>& done, int timeoutMs)
{
    QElapsedTimer timer;
    timer.start();
    while (!done()) {
        if (timer.elapsed() > timeoutMs)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        QThread::msleep(2);
    }
    return true;
}

void spinFor(int milliseconds)
{
    spinUntil([] { return false; }, milliseconds);
}

} // namespace velotrine::test
