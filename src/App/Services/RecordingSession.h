#pragma once

#include "App/Services/RecordingPhase.h"
#include "App/Services/RecordingResult.h"

#include <QFuture>

#include <functional>
#include <optional>

class QObject;

namespace velotrine {

class RecordingController;

// What the application state asks of the recording controller, so that tests can stand in
// a controller in any phase. The running program's is made above the application's floor
// (Features/Recording/PlatformRecordingSession.h). Main thread.
class RecordingSession {
public:
    virtual ~RecordingSession() = default;

    virtual RecordingPhase phase() const = 0;
    virtual void dismissPickers() = 0;
    // Ends the recording; none when it was not recording.
    virtual QFuture<std::optional<RecordingResult>> stop() = 0;
    // The controller the record bar drives; none for a stand-in.
    virtual RecordingController* controller() = 0;
    // Calls `changed` after each change of phase while `context` lives; a stand-in changes
    // phase only when its test says so, and calls nothing.
    virtual void whenPhaseChanges(QObject& context, std::function<void()> changed)
    {
        (void)context;
        (void)changed;
    }
};

} // namespace velotrine
