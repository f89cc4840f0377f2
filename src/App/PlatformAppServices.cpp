#include "App/AppState.h"

#include "App/DesignSystem/VelotrineAppearance.h"
#include "App/ProjectCoverServiceAdapter.h"
#include "App/Services/DirectoryChangeWatcherAdapter.h"
#include "App/Services/PermissionSetupPanel.h"
#include "App/Services/ProjectMediaJanitorAdapter.h"
#include "App/Services/ProxyGeneratorAdapter.h"
#include "App/Services/TransientOverlayCenter.h"
#include "App/Services/WindowSystem.h"
#include "Core/Persistence/ProjectPackageStore.h"
#include "Core/Utilities/UserDefaults.h"
#include "Features/Recording/PickerOverlayCenter.h"
#include "Features/Recording/PlatformRecordingSession.h"
#include "Features/Recording/RecordBar/RecordingPanelController.h"
#include "Features/Recording/RecordingStopHotkey.h"
#include "Features/Recording/WebcamPreviewController.h"
#include "Features/Setup/PermissionSetupController.h"
#include "Platform/Keychain/SecretServiceKeychain.h"
#include "Services/DropAssetLibrary.h"
#include "Services/ProjectPackageStoreServices.h"
#include "Services/ProjectsLocationStore.h"

// The running program's services of the application state. They are made here, above the
// features, because the recording and library features implement several of them: the state
// itself sits below the features and knows only the interfaces.
namespace velotrine {

AppStateServices AppStateServices::platform()
{
    AppStateServices services;
    services.defaults = &UserDefaults::standard();
    services.keychain = std::make_shared<SecretServiceKeychain>();
    ProjectPackageStore::Services storeServices = defaultProjectPackageStoreServices();
    services.repairMedia = storeServices.media.repairMedia;
    services.packageStore = std::make_shared<ProjectPackageStore>(std::move(storeServices));
    services.setProjectsDisplayPath = [](const QString& path) { ProjectsLocationStore::shared().setDisplayPath(path); };
    services.ensureDropAssetDirectories = [] { DropAssetLibrary::shared().ensureDirectories(); };
    services.permissionSnapshot = [] { return PermissionService::shared().snapshot(); };
    services.hideWebcamPreview = [] { WebcamPreviewController::shared().hide(); };
    services.recordPanel = RecordingPanelController::shared();
    services.overlays = PickerOverlayCenter::shared();
    services.syncAppearance = VelotrineAppearance::syncAppearanceHook();
    services.windows = WindowSystem::qt();
    services.makeRecordingSession = &makePlatformRecordingSession;
    services.armStopHotkey
        = [](std::function<void()> onStop) { RecordingStopHotkey::shared().start(std::move(onStop)); };
    services.disarmStopHotkey = [] { RecordingStopHotkey::shared().stop(); };
    services.covers = std::make_shared<ProjectCoverServiceAdapter>();
    services.janitor = std::make_shared<ProjectMediaJanitorAdapter>();
    // One transcoder for all: its per-file locks keep two adapters off one proxy.
    services.makeProxyGenerator = [generator = std::make_shared<const ProxyGenerator>()] {
        return std::make_shared<ProxyGeneratorAdapter>(generator);
    };
    services.mediaWatcher = std::make_shared<DirectoryChangeWatcherAdapter>();
    PermissionSetupController::Services setup;
    setup.service = &PermissionService::shared();
    setup.windows = services.windows;
    setup.overlays = services.overlays;
    setup.applyAppearance = &VelotrineAppearance::applyMode;
    setup.requestedKey = [defaults = services.defaults] {
        return defaults->boolValue(QString::fromLatin1(PermissionService::requestedScreenCaptureKey));
    };
    services.setupPanel = std::make_shared<PermissionSetupController>(std::move(setup));
    return services;
}

} // namespace velotrine
