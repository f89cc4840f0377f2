#pragma once

#include "App/AppRoute.h"

#include <QObject>
#include <QRectF>

#include <functional>
#include <optional>

class QWidget;

namespace velotrine {

class AppState;

// The workspace window's rules for the whole application: it grows a too small workspace
// window, frames the workspace windows for each route, and runs the quit sequence (playback
// paused, the accessory windows put away, the open project saved, then the event loop left)
// at most once, from the close button, Ctrl+W, or the closing of the last workspace window.
// One per process, made by the application entry; others reach it through shared(), which
// is null before it exists and after it is gone. Main thread.
class VelotrineAppDelegate : public QObject {
    Q_OBJECT

public:
    // What the quit sequence puts away; empty hooks are parts not built yet.
    struct Hooks {
        std::function<void()> pausePlayback;
        std::function<void()> hideTooltipPanel;
        std::function<void()> teardownFullscreenPreview;
        // Leaves the event loop; the default quits the application.
        std::function<void()> quit;
        // The quit waits for its save to end, however long it takes; after this long it shows
        // the "Saving…" window (QuitSavingWindow), which can also quit without waiting.
        int savingNoticeDelayMs = 1000;
        // Asked when the save before quitting failed, with the package it could not write:
        // true quits and loses the unsaved edits; false (and an empty hook) stays, with the
        // alert that offers Save As.
        std::function<bool(const QString& package)> confirmQuitWithoutSaving;
    };

    VelotrineAppDelegate(AppState& state, Hooks hooks, QObject* parent = nullptr);
    ~VelotrineAppDelegate() override;

    static VelotrineAppDelegate* shared();

    // A workspace window is a top-level window named "velotrine-workspace" that is not a
    // tool window.
    static bool isWorkspaceWindow(const QWidget* window);
    static QList<QWidget*> workspaceWindows();
    // The usable area of the window's screen, else of the primary screen, else 1600 × 1000.
    static QRectF usableArea(const QWidget* window);

    // Grows a workspace window smaller than the comfortable size, and brings one that leaves
    // the usable area back onto it.
    void ensureComfortableWorkspaceFrame(QWidget* window);
    void ensureComfortableWorkspaceFrames();
    // Frames every workspace window for the route, unless it was framed for it last; the
    // route is recorded even when no workspace window exists yet.
    void applyWorkspaceFrame(AppRoute route);
    std::optional<AppRoute> lastAppliedRoute() const { return m_lastAppliedRoute; }

    // The close button and Ctrl+W: quit at once.
    void quitFromCloseButton();
    // A workspace window closed another way: quit unless another workspace window is
    // visible or minimised.
    void quitAfterLastMainWindow(const QWidget* closing);
    bool isQuitting() const { return m_isQuitting; }

private:
    void runQuitSequence();
    void dismissAccessoryWindows();

    AppState& m_state;
    Hooks m_hooks;
    bool m_isQuitting = false;
    std::optional<AppRoute> m_lastAppliedRoute;
};

} // namespace velotrine
