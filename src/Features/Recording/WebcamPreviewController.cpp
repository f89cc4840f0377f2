#include "Features/Recording/WebcamPreviewController.h"

#include "Features/Recording/WebcamPreviewWindow.h"

#include "Platform/Capture/X11/X11PanelWindow.h"

#include <QApplication>
#include <QGuiApplication>
#include <QScreen>

namespace velotrine {

namespace {

constexpr int kCornerMargin = 28;
constexpr QRect kNoScreenFrame { 0, 0, 1280, 800 };

} // namespace

void WebcamPreviewController::LaterDelete::operator()(WebcamPreviewWindow* window) const
{
    // A hide may come from inside one of the window's own events.
    window->deleteLater();
}

WebcamPreviewController& WebcamPreviewController::shared()
{
    static WebcamPreviewController controller;
    return controller;
}

WebcamPreviewController::WebcamPreviewController(WindowFactory makeWindow)
    : m_makeWindow(std::move(makeWindow))
{
}

WebcamPreviewController::~WebcamPreviewController() { hide(); }

QRect WebcamPreviewController::cornerFrame(const std::optional<QRect>& visibleFrame)
{
    const QRect area = visibleFrame.value_or(kNoScreenFrame);
    const int side = WebcamPreviewWindow::kSide;
    return QRect(
        area.x() + area.width() - side - kCornerMargin, area.y() + area.height() - side - kCornerMargin, side, side);
}

void WebcamPreviewController::positionBottomRight(WebcamPreviewWindow& panel)
{
    std::optional<QRect> visible;
    if (QScreen* screen = QGuiApplication::primaryScreen())
        visible = screen->availableGeometry();
    else if (!QGuiApplication::screens().isEmpty())
        visible = QGuiApplication::screens().first()->availableGeometry();
    panel.setGeometry(cornerFrame(visible));
}

void WebcamPreviewController::show(std::shared_ptr<CameraPreviewFeed> feed, bool mirrored)
{
    const std::int64_t noted = m_generation;
    m_session = feed;
    if (m_panel) {
        if (m_generation != noted)
            return;
        m_panel->attach(feed, mirrored);
        present(*m_panel);
        return;
    }
    // Without widgets (the command-line tool) the camera still records, unseen.
    if (!m_makeWindow && !qobject_cast<QApplication*>(QCoreApplication::instance()))
        return;
    std::unique_ptr<WebcamPreviewWindow> made = m_makeWindow ? m_makeWindow() : std::make_unique<WebcamPreviewWindow>();
    if (!made)
        return;
    made->attach(feed, mirrored);
    if (m_generation != noted) {
        made->detach();
        made.release()->deleteLater(); // a hide came in while it was built: never shown
        return;
    }
    m_panel.reset(made.release());
    present(*m_panel);
}

void WebcamPreviewController::present(WebcamPreviewWindow& panel)
{
    positionBottomRight(panel);
    panel.winId();
    x11panel::showOnAllWorkspaces(panel.windowHandle(), false);
    panel.show();
    panel.raise();
    // Window managers may reset the workspace of a newly mapped window.
    x11panel::showOnAllWorkspaces(panel.windowHandle(), true);
}

void WebcamPreviewController::hide()
{
    ++m_generation;
    if (m_panel) {
        m_panel->detach();
        m_panel->hide();
    }
    m_panel.reset();
    m_session.reset();
}

} // namespace velotrine
