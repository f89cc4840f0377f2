#pragma once

#include <QByteArray>
#include <QProcess>
#include <QString>
#include <QStringList>

#include <memory>

namespace velotrine::test {

// An Xvfb of its own for a test that drives global input, so tests running side by side on
// the shared display cannot see each other's pointer and keys. The server picks a free display
// number itself; DISPLAY points at it for the object's lifetime.
class PrivateXServer {
public:
    explicit PrivateXServer(const QString& screenSize = QStringLiteral("1280x720x24"));
    ~PrivateXServer();
    PrivateXServer(const PrivateXServer&) = delete;
    PrivateXServer& operator=(const PrivateXServer&) = delete;

    bool isRunning() const { return !m_display.isEmpty(); }
    const QString& display() const { return m_display; }
    QString error() const { return m_error; }

    // Runs xdotool against this server; false when it fails or is missing.
    bool xdotool(const QStringList& arguments) const;

private:
    std::unique_ptr<QProcess> m_server;
    QString m_display;
    QString m_error;
    QByteArray m_previousDisplay;
    bool m_hadDisplay = false;
};

// Spins the event loop until `done` holds or the time is up; true when it held.
bool spinUntil(const std::function<bool()>& done, int timeoutMs);
void spinFor(int milliseconds);

} // namespace velotrine::test
