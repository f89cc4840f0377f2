#pragma once

#include <QObject>

#include <functional>

class QWidget;

namespace velotrine {

class AppState;
class DropAssetLibrary;
class ElevenLabsSettingsStore;
class ProjectsLocationStore;
class SettingsCacheMaintenance;

// What the Settings cards bind to. The stores outlive the window.
struct SettingsCardContext {
    AppState& state;
    ProjectsLocationStore& location;
    DropAssetLibrary& drops;
    SettingsCacheMaintenance& caches;
    // The menus' update check.
    std::function<void()> checkForUpdates;
    // The window the confirmations are modal to.
    QWidget* window = nullptr;
    // Runs `refresh` each time the window is shown, while `owner` lives.
    std::function<void(QObject* owner, std::function<void()> refresh)> whenShown;
};

} // namespace velotrine
