#pragma once

#include "Platform/Capture/XvfbServer.h"

#include <QByteArray>
#include <QSize>
#include <QString>
#include <QStringList>

#include <functional>

namespace velotrine::test {

// An Xvfb of its own (an XvfbServer) for a test that drives global input, so tests running side
// by side on the shared display cannot see each other's pointer and keys. DISPLAY points at it
// for the object's lifetime.
class PrivateXServer {
public:
    explicit PrivateXServer(QSize size = QSize(1280, 720));
    ~PrivateXServer();
    PrivateXServer(const PrivateXServer&) = delete;
    PrivateXServer& operator=(const PrivateXServer&) = delete;

    bool isRunning() const { return !m_display.isEmpty(); }
    const QString& display() const { return m_display; }
    QString error() const { return m_error; }

    // Runs xdotool against this server; false when it fails or is missing.
    bool xdotool(const QStringList& arguments) const;

private:
    XvfbServer m_server;
    QString m_display;
    QString m_error;
    QByteArray m_previousDisplay;
    bool m_hadDisplay = false;
};

// Spins the event loop until `done` holds or the time is up; true when it held.
bool spinUntil(const std::function<bool()>& done, int timeoutMs);
void spinFor(int milliseconds);

} // namespace velotrine::test
