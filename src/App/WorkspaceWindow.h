#pragma once

#include "App/RootView.h"
#include "App/WorkspaceMenuBar.h"

#include <QMainWindow>
#include <QRectF>

namespace velotrine {

class AppState;

// The main window: the library or the editor (its RootView), 1480 × 920 by default and never
// smaller in content than 1280 × 800, both brought down to what its screen can hold
// (WorkspaceFrameRules::minimumContentSize). Its close button and Ctrl+W quit the application
// through the app delegate; closed any other way (from the program) it quits once no other
// workspace window is visible or minimised. Main thread.
class WorkspaceWindow : public QMainWindow {
    Q_OBJECT

public:
    static constexpr const char* windowName = "velotrine-workspace";

    WorkspaceWindow(AppState& state, RootView::Factories factories = {}, WorkspaceMenuBar::Services menus = {},
        QWidget* parent = nullptr);

    RootView* rootView() const { return m_root; }

    // Shown, raised and made the active window, so keys reach it at once (also where no
    // window manager activates a new window); a minimized window is restored first.
    void bringForward();
    WorkspaceMenuBar* workspaceMenuBar() const { return m_menuBar; }

    // Sets the content's minimum for the usable area of the window's screen: when made, shown
    // and made active, before the window is framed there.
    void fitMinimumTo(const QRectF& usableArea);

protected:
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    RootView* m_root = nullptr;
    WorkspaceMenuBar* m_menuBar = nullptr;
};

} // namespace velotrine
