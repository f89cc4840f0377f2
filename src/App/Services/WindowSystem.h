#pragma once

#include <QList>
#include <QString>

class QWidget;

#include <cstdint>
#include <memory>

namespace velotrine {

// The application's top-level windows as the recording hand-off sees them, in the desktop's
// order. A window is named by its objectName; "titled" is a normal window or dialog with a
// frame, not a tool window. Main thread.
class WindowSystem {
public:
    using WindowId = std::uint64_t; // stays the window's name for its life; a gone window is skipped

    struct Window {
        WindowId id = 0;
        QString identifier;
        QString title;
        bool titled = false;
        bool isTool = false;
        bool visible = false;
        bool minimized = false;
    };

    virtual ~WindowSystem() = default;

    virtual QList<Window> windows() const = 0;
    virtual void minimize(WindowId window) = 0;
    // Out of the minimised state (a maximised window stays maximised) and raised, without
    // the focus.
    virtual void bringBack(WindowId window) = 0;
    // Raised and given the focus.
    virtual void makeKey(WindowId window) = 0;
    virtual void activateApplication() = 0;

    static constexpr const char* webcamPreviewName = "velotrine-webcam-preview";

    // Puts the application out of the way for a hand-off (a recording, the setup panel):
    // every visible or minimised titled window but the record panel, the webcam preview and
    // the setup panel is minimised (unless it already is) and listed once, after `recorded`.
    static QList<WindowId> putAway(WindowSystem& system, QList<WindowId> recorded);
    // Brings each listed window back and gives it the focus, in list order: the last ends
    // up active.
    static void bringBackAll(WindowSystem& system, const QList<WindowId>& windows);

    // Over QApplication::topLevelWidgets().
    static std::shared_ptr<WindowSystem> qt();
    // A normal window or dialog with a frame: not frameless, not a tool, popup, tool tip or
    // splash window.
    static bool isTitled(const QWidget& widget);
};

} // namespace velotrine
