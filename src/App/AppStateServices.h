#pragma once

#include "Core/UI/AppearanceMode.h"
#include "Services/PermissionService.h"

#include <QString>

#include <functional>
#include <memory>

namespace velotrine {

namespace app {
class DirectoryChangeWatcher;
class ProjectCoverService;
class ProjectMediaJanitor;
class ProxyGenerator;
} // namespace app

class EditorSettingsStore;
class PermissionSetupPanel;
class ProjectPackageStore;
class RecordPanelController;
class RecordingSession;
class RecordingSettingsStore;
class TransientOverlayCenter;
class UserDefaults;
class VelotrineKeychain;
class WindowSystem;
struct VelotrineProject;

// What the application state (AppState::Services) is built on. Services that do not exist yet
// are empty, and the steps that need them are skipped. Tests build the state on fakes and a
// temporary folder.
struct AppStateServices {
    // The preferences the settings stores read and write; required.
    UserDefaults* defaults = nullptr;
    // Where the voice and provider settings keep the user's keys; none reads no key and
    // saves none.
    std::shared_ptr<VelotrineKeychain> keychain;
    // The serial package store, with the projects folder; required.
    std::shared_ptr<ProjectPackageStore> packageStore;
    // The project media repairs an opened package goes through again (the store ran
    // them while loading); true when they changed the project.
    std::function<bool(VelotrineProject& project, const QString& packageURL)> repairMedia;
    // Installs the chrome palette for an appearance mode (the editor settings call it).
    std::function<void(AppearanceMode)> syncAppearance;
    // Publishes the projects folder's path text ("(unavailable)" when it cannot be had).
    std::function<void(const QString& path)> setProjectsDisplayPath;
    // Creates the user's drop-in asset folders.
    std::function<void()> ensureDropAssetDirectories;
    // Which privacy permissions are granted.
    std::function<PermissionService::Snapshot()> permissionSnapshot;
    std::shared_ptr<PermissionSetupPanel> setupPanel;
    std::shared_ptr<TransientOverlayCenter> overlays;
    std::shared_ptr<app::ProjectCoverService> covers;
    std::shared_ptr<RecordPanelController> recordPanel;
    // Takes the floating webcam preview off the screen.
    std::function<void()> hideWebcamPreview;
    // The application's windows, for putting them away while a recording runs.
    std::shared_ptr<WindowSystem> windows;
    // Makes the one recording session, on first use.
    std::function<std::unique_ptr<RecordingSession>(RecordingSettingsStore&, EditorSettingsStore&)>
        makeRecordingSession;
    // The project media services: the catalogue janitor, a new proxy generator per use
    // and the watcher of the open package's media folders.
    std::shared_ptr<app::ProjectMediaJanitor> janitor;
    std::function<std::shared_ptr<app::ProxyGenerator>()> makeProxyGenerator;
    std::shared_ptr<app::DirectoryChangeWatcher> mediaWatcher;
    // The stop shortcut (Ctrl+Shift+S): armed with what it runs, and disarmed.
    std::function<void(std::function<void()> onStop)> armStopHotkey;
    std::function<void()> disarmStopHotkey;

    // The running program's services, on the standard preferences.
    static AppStateServices platform();
};

} // namespace velotrine
