#pragma once

#include "Features/Recording/RecordingController.h"
#include "Features/Recording/RecordingResult.h"

#include <QFuture>

#include <memory>
#include <optional>

namespace velotrine {

class EditorSettingsStore;
class RecordingSettingsStore;

// What the application state asks of the recording controller, so that tests can stand in
// a controller in any phase. Main thread.
class RecordingSession {
public:
    virtual ~RecordingSession() = default;

    virtual RecordingController::Phase phase() const = 0;
    virtual void dismissPickers() = 0;
    // Ends the recording; none when it was not recording.
    virtual QFuture<std::optional<RecordingResult>> stop() = 0;
    // The controller the record bar drives; none for a stand-in.
    virtual RecordingController* controller() = 0;

    // The running program's controller, over the platform's recording services.
    static std::unique_ptr<RecordingSession> platform(RecordingSettingsStore& settings, EditorSettingsStore& editor);
};

} // namespace velotrine
