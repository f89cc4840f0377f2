#pragma once

#include "App/AppStateTestHarness.h"
#include "Features/Settings/SettingsWindow.h"
#include "Services/DropAssetLibrary.h"
#include "Services/FakeDesktopActions.h"
#include "Services/ProjectsLocationStore.h"

#include <QTemporaryDir>

#include <memory>

namespace velotrine::test {

// The Settings window over a test application state, its own preferences file, its own data
// folder (the default projects and drop-in folders) and a fake desktop.
struct SettingsWindowFixture {
    explicit SettingsWindowFixture(std::function<void(UserDefaults&)> stored = {})
        : desktop(FakeDesktopActions::install())
    {
        qputenv("XDG_DATA_HOME", home.filePath(QStringLiteral("share")).toUtf8());
        if (stored)
            stored(harness.defaults());
        harness.start();
        location = std::make_unique<ProjectsLocationStore>(harness.defaults());
        drops = std::make_unique<DropAssetLibrary>();
        SettingsWindow::Services services;
        services.checkForUpdates = [this] { ++updateChecks; };
        services.location = location.get();
        services.drops = drops.get();
        window = std::make_unique<SettingsWindow>(*harness.state, std::move(services));
    }
    ~SettingsWindowFixture()
    {
        window.reset();
        DesktopActions::install(nullptr);
    }

    template <typename T> T* find(const char* name) const
    {
        T* found = window->findChild<T*>(QString::fromLatin1(name));
        EXPECT_NE(found, nullptr) << name;
        return found;
    }

    QTemporaryDir home;
    AppStateHarness harness;
    FakeDesktopActions::State& desktop;
    std::unique_ptr<ProjectsLocationStore> location;
    std::unique_ptr<DropAssetLibrary> drops;
    std::unique_ptr<SettingsWindow> window;
    int updateChecks = 0;
};

} // namespace velotrine::test
