#pragma once

#include <QPoint>
#include <QSize>
#include <QString>

#include <cstdint>
#include <functional>
#include <memory>

class QDBusConnection;

namespace velotrine {
class SystemError;
}

namespace velotrine {

// What the desktop shares after the user chose: one PipeWire node and where it lies.
struct PortalScreenCastStream {
    std::uint32_t nodeID = 0;
    QPoint position; // global, when the portal says
    QSize size; // empty when the portal does not say
};

// The cursor modes of the ScreenCast portal, as its AvailableCursorModes bits.
enum class PortalCursorMode : std::uint32_t { hidden = 1, embedded = 2, metadata = 4 };

struct PortalScreenCastOptions {
    bool window = false; // a window instead of a monitor
    // The token that lets a later take start without asking again; both may be empty.
    std::function<QString()> loadRestoreToken;
    std::function<void(const QString&)> saveRestoreToken;
    int stepTimeoutMs = 10000; // a portal step that takes no choice by the user
    int choiceTimeoutMs = 10 * 60 * 1000; // the step where the user picks what to share
};

// One ScreenCast portal session on the session bus: CreateSession, SelectSources, Start and
// OpenPipeWireRemote, answered through Request objects. The calls wait in a local event loop,
// so the thread needs one (the main thread). Closing the object closes the session.
class PortalScreenCast {
public:
    // Throws SystemError with a sentence for the user: no portal, no ScreenCast, the user
    // chose nothing ("No screen was chosen"), a step refused or timed out.
    static std::unique_ptr<PortalScreenCast> open(const PortalScreenCastOptions& options);
    // A stream shared by other means than a portal session (a test's own PipeWire node), with
    // the cursor mode it was made with; takes the descriptor of a PipeWire connection.
    static std::unique_ptr<PortalScreenCast> adopt(
        const PortalScreenCastStream& stream, PortalCursorMode cursorMode, int descriptor);
    ~PortalScreenCast();
    PortalScreenCast(const PortalScreenCast&) = delete;
    PortalScreenCast& operator=(const PortalScreenCast&) = delete;

    const PortalScreenCastStream& stream() const { return m_stream; }
    PortalCursorMode cursorMode() const { return m_cursorMode; }
    // A descriptor of the PipeWire remote the caller owns (pw_context_connect_fd takes it).
    int takePipeWireDescriptor();

    // True when the session bus has a ScreenCast portal. Any thread with a bus connection.
    static bool isAvailable();

    static constexpr const char* errorDomain = "ScreenCast portal";

private:
    PortalScreenCast() = default;
    void run(const PortalScreenCastOptions& options);

    QString m_session;
    PortalScreenCastStream m_stream;
    PortalCursorMode m_cursorMode = PortalCursorMode::hidden;
    int m_descriptor = -1;
};

// True for the error open() throws when the user chose nothing to share.
bool isScreenChoiceCancelled(const SystemError& error);

// Picks the mode a take uses from AvailableCursorModes: the pointer as metadata where the
// desktop offers it (GNOME, KDE), so it goes into the cursor track as on X11, else drawn into
// the picture (wlroots). Pure.
PortalCursorMode preferredCursorMode(std::uint32_t availableModes);

} // namespace velotrine
