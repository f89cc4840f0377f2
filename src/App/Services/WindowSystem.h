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
    // Shown normally again and raised, without the focus.
    virtual void bringBack(WindowId window) = 0;
    // Raised and given the focus.
    virtual void makeKey(WindowId window) = 0;
    virtual void activateApplication() = 0;

    // Over QApplication::topLevelWidgets().
    static std::shared_ptr<WindowSystem> qt();
    // A normal window or dialog with a frame: not frameless, not a tool, popup, tool tip or
    // splash window.
    static bool isTitled(const QWidget& widget);
};

} // namespace velotrine
