#pragma once

#include <memory>

namespace velotrine {

class AISettingsStore;
class EditorSettingsStore;
class ElevenLabsSettingsStore;
class PerformanceMonitor;
class RecordingSettingsStore;
struct AppStateServices;

// The long-lived stores of the application state, made once on its preferences and keychain
// (an unavailable keychain when the services bring none). Main thread.
struct AppStores {
    explicit AppStores(AppStateServices& services);
    ~AppStores();

    std::unique_ptr<RecordingSettingsStore> recording;
    std::unique_ptr<EditorSettingsStore> editor;
    std::unique_ptr<ElevenLabsSettingsStore> elevenLabs;
    std::unique_ptr<AISettingsStore> ai;
    std::unique_ptr<PerformanceMonitor> performance;
};

} // namespace velotrine
