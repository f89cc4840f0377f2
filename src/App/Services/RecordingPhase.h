#pragma once

#include <QString>

namespace velotrine {

// The phase of screen recording that the record bar shows and the application state reads.
struct RecordingPhase {
    enum class Kind { idle, pickingWindow, pickingRegion, recording, finishing, error, countdown };
    Kind kind = Kind::idle;
    QString message; // error only
    int seconds = 0; // countdown only

    static RecordingPhase idle() { return {}; }
    static RecordingPhase pickingWindow() { return { Kind::pickingWindow, {}, 0 }; }
    static RecordingPhase pickingRegion() { return { Kind::pickingRegion, {}, 0 }; }
    static RecordingPhase recording() { return { Kind::recording, {}, 0 }; }
    static RecordingPhase finishing() { return { Kind::finishing, {}, 0 }; }
    static RecordingPhase error(QString message) { return { Kind::error, std::move(message), 0 }; }
    bool operator==(const RecordingPhase&) const = default;
};

} // namespace velotrine
