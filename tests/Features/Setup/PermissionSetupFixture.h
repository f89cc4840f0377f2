#pragma once

#include "Core/Utilities/UserDefaults.h"
#include "Features/Setup/PermissionSetupModel.h"
#include "Services/FakeDesktopActions.h"
#include "Services/FakePermissionSystem.h"
#include "Services/PermissionService.h"

#include <QTemporaryDir>

#include <memory>

namespace velotrine::test {

// A re-check the test fires by hand.
class ManualSetupClock final : public PermissionSetupClock {
public:
    void arm(std::chrono::milliseconds delay, std::function<void()> fire) override
    {
        armedDelay = delay;
        m_fire = std::move(fire);
        ++arms;
    }
    void cancel() override { m_fire = nullptr; }
    bool isArmed() const { return bool(m_fire); }
    // Runs the pending check; false when none is armed.
    bool fire()
    {
        if (!m_fire)
            return false;
        std::function<void()> fire = std::exchange(m_fire, nullptr);
        fire();
        return true;
    }

    std::chrono::milliseconds armedDelay { 0 };
    int arms = 0;

private:
    std::function<void()> m_fire;
};

// The setup panel's model on a fake system, temporary preferences and a manual clock.
struct PermissionSetupFixture {
    PermissionSetupFixture()
        : defaults(scratch.filePath(QStringLiteral("defaults.json")))
        , desktop(FakeDesktopActions::install())
        , service(
              system, defaults, [](std::chrono::milliseconds) {}, QStringLiteral("GNOME"))
    {
        desktop.launchable = { QStringLiteral("gnome-control-center") };
        system.defaults = &defaults;
        PermissionSetupModel::Services services;
        services.service = &service;
        services.clock = &clock;
        services.requestedKey
            = [this] { return defaults.boolValue(QString::fromLatin1(PermissionService::requestedScreenCaptureKey)); };
        model = std::make_unique<PermissionSetupModel>(std::move(services));
    }

    // Everything granted, or nothing (capture refused, devices never asked for, untrusted).
    void grantAll()
    {
        system.failingListings = 0;
        system.trusted = true;
        system.audio = CaptureAuthorization::authorized;
        system.video = CaptureAuthorization::authorized;
    }
    void grantNothing()
    {
        system.failingListings = -1;
        system.preflight = false;
        system.trusted = false;
        system.audio = CaptureAuthorization::notDetermined;
        system.video = CaptureAuthorization::notDetermined;
    }

    QTemporaryDir scratch;
    UserDefaults defaults;
    FakeDesktopActions::State& desktop;
    FakePermissionSystem system;
    PermissionService service;
    ManualSetupClock clock;
    std::unique_ptr<PermissionSetupModel> model;
};

} // namespace velotrine::test
