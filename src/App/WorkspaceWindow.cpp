#include "App/WorkspaceWindow.h"

#include "App/DesignSystem/SheetFit.h"
#include "App/EditorCommandHub.h"
#include "App/ProductIdentity.h"
#include "App/VelotrineAppDelegate.h"
#include "App/WorkspaceFrameRules.h"

#include <QCloseEvent>
#include <QShortcut>
#include <QTimer>

#include <cmath>

namespace velotrine {

WorkspaceWindow::WorkspaceWindow(
    AppState& state, RootView::Factories factories, WorkspaceMenuBar::Services menus, QWidget* parent)
    : QMainWindow(parent)
{
    setObjectName(QLatin1String(windowName));
    setWindowTitle(QLatin1String(ProductIdentity::kDisplayName));
    m_root = new RootView(state, std::move(factories), this);
    setCentralWidget(m_root);
    m_menuBar = new WorkspaceMenuBar(state, EditorCommandHub::shared(), std::move(menus), this);
    setMenuBar(m_menuBar);
    const QRectF area = VelotrineAppDelegate::usableArea(this);
    fitMinimumTo(area);
    resize(WorkspaceFrameRules::routeFrame(AppRoute::library, area).size().toSize());
    // Ctrl+W alone quits from here; with other modifiers the key goes on to the window.
    auto* closeKey = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_W), this);
    closeKey->setContext(Qt::WindowShortcut);
    connect(closeKey, &QShortcut::activated, this, [] {
        if (VelotrineAppDelegate* delegate = VelotrineAppDelegate::shared())
            delegate->quitFromCloseButton();
    });
}

void WorkspaceWindow::bringForward()
{
    if (isMinimized())
        showNormal();
    show();
    raise();
    activateWindow();
}

void WorkspaceWindow::fitMinimumTo(const QRectF& usableArea)
{
    // Before the window is shown its frame is not known yet: room for a usual one is kept, so
    // the window also fits a screen just as large as its minimum.
    QSize frame = frameGeometry().size() - geometry().size();
    if (frame.height() <= 0)
        frame = SheetFit::kFrameAllowance;
    const QSizeF chrome(frame.width(), frame.height() + m_menuBar->sizeHint().height());
    const QSizeF minimum = WorkspaceFrameRules::minimumContentSize(chrome, usableArea);
    m_root->setMinimumSize(int(std::floor(minimum.width())), int(std::floor(minimum.height())));
}

void WorkspaceWindow::showEvent(QShowEvent* event)
{
    // The screen may not be the one the window was made for.
    fitMinimumTo(VelotrineAppDelegate::usableArea(this));
    QMainWindow::showEvent(event);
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
        // By now the window manager's frame is known, and the screen may have changed.
        fitMinimumTo(VelotrineAppDelegate::usableArea(this));
        if (VelotrineAppDelegate* delegate = VelotrineAppDelegate::shared())
            delegate->ensureComfortableWorkspaceFrame(this);
    }
}

} // namespace velotrine

#include "moc_WorkspaceWindow.cpp"
