#include "App/WorkspaceWindow.h"

#include "App/EditorCommandHub.h"
#include "App/ProductIdentity.h"
#include "App/VelotrineAppDelegate.h"
#include "App/WorkspaceFrameRules.h"

#include <QCloseEvent>
#include <QShortcut>
#include <QTimer>

namespace velotrine {

WorkspaceWindow::WorkspaceWindow(
    AppState& state, RootView::Factories factories, WorkspaceMenuBar::Services menus, QWidget* parent)
    : QMainWindow(parent)
{
    setObjectName(QLatin1String(windowName));
    setWindowTitle(QLatin1String(ProductIdentity::kDisplayName));
    m_root = new RootView(state, std::move(factories), this);
    m_root->setMinimumSize(
        int(WorkspaceFrameRules::kMinimumContentWidth), int(WorkspaceFrameRules::kMinimumContentHeight));
    setCentralWidget(m_root);
    m_menuBar = new WorkspaceMenuBar(state, EditorCommandHub::shared(), std::move(menus), this);
    setMenuBar(m_menuBar);
    resize(int(WorkspaceFrameRules::kDefaultWidth), int(WorkspaceFrameRules::kDefaultHeight));
    // Ctrl+W alone quits from here; with other modifiers the key goes on to the window.
    auto* closeKey = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_W), this);
    closeKey->setContext(Qt::WindowShortcut);
    connect(closeKey, &QShortcut::activated, this, [] {
        if (VelotrineAppDelegate* delegate = VelotrineAppDelegate::shared())
            delegate->quitFromCloseButton();
    });
}

void WorkspaceWindow::closeEvent(QCloseEvent* event)
{
    VelotrineAppDelegate* delegate = VelotrineAppDelegate::shared();
    if (!delegate || delegate->isQuitting()) {
        event->accept();
        return;
    }
    if (event->spontaneous()) {
        // The close button quits without closing the window first.
        event->ignore();
        QTimer::singleShot(0, delegate, [delegate] { delegate->quitFromCloseButton(); });
        return;
    }
    event->accept();
    // Compared by identity only: the window may be gone when the check runs.
    const QWidget* closing = this;
    QTimer::singleShot(0, delegate, [delegate, closing] { delegate->quitAfterLastMainWindow(closing); });
}

void WorkspaceWindow::changeEvent(QEvent* event)
{
    QMainWindow::changeEvent(event);
    if (event->type() == QEvent::ActivationChange && isActiveWindow()) {
        if (VelotrineAppDelegate* delegate = VelotrineAppDelegate::shared())
            delegate->ensureComfortableWorkspaceFrame(this);
    }
}

} // namespace velotrine

#include "moc_WorkspaceWindow.cpp"
