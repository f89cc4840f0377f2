#include "Features/Setup/PermissionSetupController.h"

#include "App/Services/TransientOverlayCenter.h"
#include "Features/Setup/PermissionSetupModel.h"
#include "Features/Setup/PermissionSetupView.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QVBoxLayout>
#include <QWidget>

namespace velotrine {

// The panel's window: it starts the re-check when shown, stops it when hidden, and queues
// the restore when the user closes it.
class PermissionSetupController::PanelWindow : public QWidget {
public:
    explicit PanelWindow(PermissionSetupController& controller)
        : QWidget(nullptr,
            Qt::Tool | Qt::WindowStaysOnTopHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint
                | Qt::WindowCloseButtonHint)
        , m_controller(&controller)
    {
        setObjectName(QLatin1String(PermissionSetupPanel::windowName));
        setWindowTitle(tr("Set up Zephyrcut"));
    }

protected:
    void showEvent(QShowEvent* event) override
    {
        QWidget::showEvent(event);
        if (m_controller && !m_controller->model().isRunning())
            m_controller->model().start();
    }
    void hideEvent(QHideEvent* event) override
    {
        QWidget::hideEvent(event);
        if (m_controller)
            m_controller->model().stop();
    }
    void closeEvent(QCloseEvent* event) override
    {
        QWidget::closeEvent(event);
        // After the close has run its course, not inside it.
        QMetaObject::invokeMethod(
            m_controller,
            [controller = m_controller] {
                if (controller)
                    controller->restoreHiddenWindows();
            },
            Qt::QueuedConnection);
    }

private:
    QPointer<PermissionSetupController> m_controller;
};

PermissionSetupController::PermissionSetupController(Services services, QObject* parent)
    : QObject(parent)
    , m_services(std::move(services))
{
    if (!m_services.clock)
        m_services.clock = PermissionSetupClock::qt();
    PermissionSetupModel::Services model;
    model.service = m_services.service;
    model.clock = m_services.clock.get();
    model.requestedKey = m_services.requestedKey;
    model.activate = [this] {
        if (m_panel) {
            m_panel->raise();
            m_panel->activateWindow();
        }
    };
    m_model = std::make_unique<PermissionSetupModel>(std::move(model));
    connect(m_model.get(), &PermissionSetupModel::continued, this, [this] {
        orderOut();
        restoreHiddenWindows();
    });
}

PermissionSetupController::~PermissionSetupController() = default;

QWidget* PermissionSetupController::panel() const { return m_panel.get(); }

void PermissionSetupController::show(AppearanceMode mode)
{
    if (m_services.overlays)
        m_services.overlays->dismissAll();
    m_model->reset();
    if (m_services.applyAppearance)
        m_services.applyAppearance(mode);
    if (!m_panel)
        makePanel();
    isolate();
    if (m_panel->isVisible()) {
        // Already up: the check after this show is the new baseline.
        m_model->stop();
        m_model->start();
    }
    m_panel->show();
    m_panel->raise();
    m_panel->activateWindow();
}

void PermissionSetupController::orderOut()
{
    if (m_panel)
        m_panel->hide();
}

void PermissionSetupController::makePanel()
{
    m_panel = std::make_unique<PanelWindow>(*this);
    m_panel->setFixedSize(PermissionSetupView::kSize);
    auto* layout = new QVBoxLayout(m_panel.get());
    layout->setContentsMargins(0, 0, 0, 0);
    m_view = new PermissionSetupView(*m_model, m_panel.get());
    layout->addWidget(m_view);
    // Centred once; later shows keep the place the user left it at.
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        QRect frame(QPoint(), PermissionSetupView::kSize);
        frame.moveCenter(screen->availableGeometry().center());
        m_panel->move(frame.topLeft());
    }
}

void PermissionSetupController::isolate()
{
    if (m_services.windows)
        m_hiddenWindows = WindowSystem::putAway(*m_services.windows, m_hiddenWindows);
    m_panel->raise();
}

void PermissionSetupController::restoreHiddenWindows()
{
    const QList<WindowSystem::WindowId> windows = std::exchange(m_hiddenWindows, {});
    if (m_services.windows)
        WindowSystem::bringBackAll(*m_services.windows, windows);
}

} // namespace velotrine

#include "moc_PermissionSetupController.cpp"
