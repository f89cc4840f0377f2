#include "App/AppStores.h"

#include "AI/Providers/AISettingsStore.h"
#include "AI/Providers/ElevenLabsSettingsStore.h"
#include "App/AppStateServices.h"
#include "Core/EditorSettingsStore.h"
#include "Core/RecordingSettingsStore.h"
#include "Core/Utilities/PerformanceMonitor.h"
#include "Core/Utilities/UserDefaults.h"
#include "Platform/Desktop/DesktopActions.h"
#include "Platform/Keychain/VelotrineKeychain.h"

namespace velotrine {

AppStores::AppStores(AppStateServices& services)
{
    Q_ASSERT(services.defaults);
    recording = std::make_unique<RecordingSettingsStore>(*services.defaults);
    EditorSettingsStore::Hooks editorHooks;
    editorHooks.syncAppearance = services.syncAppearance;
    // The export folder's chooser and file manager are the desktop's, as the projects folder's are.
    editorHooks.chooseFolder = [](const QString& prompt, const QString& message) {
        return DesktopActions::instance().chooseFolder({ prompt, message, {} });
    };
    editorHooks.revealFolder = [](const QString& path) { DesktopActions::instance().revealItem(path); };
    editor = std::make_unique<EditorSettingsStore>(*services.defaults, std::move(editorHooks));
    if (!services.keychain)
        services.keychain = VelotrineKeychain::unavailable();
    elevenLabs = std::make_unique<ElevenLabsSettingsStore>(*services.defaults, *services.keychain);
    ai = std::make_unique<AISettingsStore>(*services.defaults, *services.keychain);
    performance = std::make_unique<PerformanceMonitor>();
}

AppStores::~AppStores() = default;

} // namespace velotrine
