#pragma once

#include "App/Services/RecordingSession.h"

#include <memory>

namespace velotrine {

class EditorSettingsStore;
class RecordingSettingsStore;

// The running program's recording session: a recording controller over the platform's
// recording services. The stores outlive it.
std::unique_ptr<RecordingSession> makePlatformRecordingSession(
    RecordingSettingsStore& settings, EditorSettingsStore& editor);

} // namespace velotrine
