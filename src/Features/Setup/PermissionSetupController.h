#pragma once

#include "App/Services/PermissionSetupPanel.h"
#include "App/Services/WindowSystem.h"
#include "Features/Setup/PermissionSetupModel.h"

#include <QObject>
#include <QPointer>

#include <functional>
#include <memory>

class QWidget;

namespace velotrine {

class PermissionService;
class PermissionSetupView;
class TransientOverlayCenter;

// The one floating setup panel: a titled, closable tool window of 460 × 560 above the other
// windows, made on the first show, centred then, and kept (never deleted) for the process.
// While it is up the application's other titled windows are minimised; Continue, Screen
// Recording turning on, or the close button brings them back, the last one active. A show
// while it is up brings it forward and puts away windows opened meanwhile, each listed once.
// Main thread.
class PermissionSetupController final : public QObject, public PermissionSetupPanel {
    Q_OBJECT

public:
    struct Services {
        PermissionService* service = nullptr; // required
        std::shared_ptr<WindowSystem> windows;
        std::shared_ptr<TransientOverlayCenter> overlays;
        // Installs the palette application-wide for a mode.
        std::function<void(AppearanceMode)> applyAppearance;
        // Whether Screen Recording was asked for before.
        std::function<bool()> requestedKey;
        std::unique_ptr<PermissionSetupClock> clock; // none: a precise Qt timer
    };

    explicit PermissionSetupController(Services services, QObject* parent = nullptr);
    ~PermissionSetupController() override;

    void show(AppearanceMode mode) override;
    void orderOut() override;

    // None before the first show.
    QWidget* panel() const;
    PermissionSetupView* view() const { return m_view; }
    PermissionSetupModel& model() const { return *m_model; }
    const QList<WindowSystem::WindowId>& hiddenWindows() const { return m_hiddenWindows; }

private:
    class PanelWindow;

    void makePanel();
    void isolate();
    void restoreHiddenWindows();

    Services m_services;
    std::unique_ptr<PermissionSetupModel> m_model;
    std::unique_ptr<PanelWindow> m_panel;
    PermissionSetupView* m_view = nullptr;
    QList<WindowSystem::WindowId> m_hiddenWindows;
};

} // namespace velotrine
