#pragma once

#include "Services/PermissionService.h"

#include <QObject>
#include <QString>

#include <chrono>
#include <functional>
#include <optional>

namespace velotrine {

// When the next permission check runs: a single shot the model arms again after each check.
// The application's is a precise QTimer; tests move a manual one. Main thread.
class PermissionSetupClock {
public:
    virtual ~PermissionSetupClock() = default;
    // Replaces any pending shot.
    virtual void arm(std::chrono::milliseconds delay, std::function<void()> fire) = 0;
    virtual void cancel() = 0;

    // A single-shot Qt::PreciseTimer owned by the clock.
    static std::unique_ptr<PermissionSetupClock> qt();
};

// What the setup panel shows and does: the last permission snapshot, whether a Refresh of
// the user's runs, the latest advice, the four request flows and the re-check every 1.2 s.
//
// The first check after start() only sets the baseline: a panel opened while screen capture
// already works stays up, and it continues by itself only when a later check sees Screen
// Recording turn from off to on. No check starts inside another (the screen request spins an
// event loop while it waits, so the re-check can fire inside it); each request flow writes
// its result when it resumes, so a later write replaces an earlier one. Main thread only.
class PermissionSetupModel : public QObject {
    Q_OBJECT

public:
    static constexpr std::chrono::milliseconds kRecheckInterval { 1200 };

    struct Services {
        PermissionService* service = nullptr; // required
        PermissionSetupClock* clock = nullptr; // required
        // Whether Screen Recording was asked for before (the preference the service writes).
        std::function<bool()> requestedKey;
        // Brings the application forward before a system dialog may appear.
        std::function<void()> activate;
    };

    explicit PermissionSetupModel(Services services, QObject* parent = nullptr);

    const PermissionService::Snapshot& snapshot() const { return m_snapshot; }
    bool isRefreshing() const { return m_isRefreshing; }
    const std::optional<QString>& lastPrompt() const { return m_lastPrompt; }
    // The Screen Recording row's button reads "Settings" once access was asked for.
    bool screenAccessRequestedBefore() const;
    // The Screen Recording repair banner's detail, as the service words it.
    QString brokenScreenCaptureMessage() const { return m_services.service->brokenScreenCaptureMessage(); }

    // Every flag off, no prompt, not refreshing, no baseline.
    void reset();
    // The baseline check, then the re-check every 1.2 s until stop().
    void start();
    void stop();
    bool isRunning() const { return m_running; }

    void requestScreen();
    void requestMicrophone();
    void requestCamera();
    void requestAccessibility();
    // The Refresh button: disabled (isRefreshing) during this check only.
    void refreshFromButton();
    // The primary button, "Continue" or "Open Later".
    void continuePressed() { emit continued(); }

signals:
    void changed();
    // The panel is handed back: the user continued, or Screen Recording just turned on.
    void continued();

private:
    void refresh(bool showBusy);
    void periodicCheck();
    void setPrompt(std::optional<QString> prompt);
    void activate();

    Services m_services;
    PermissionService::Snapshot m_snapshot;
    bool m_isRefreshing = false;
    std::optional<QString> m_lastPrompt;
    bool m_hasBaseline = false;
    bool m_checking = false;
    bool m_running = false;
};

} // namespace velotrine
