#pragma once

#include <functional>

namespace velotrine {

// The transient overlays of the source pickers (highlights, previews): each registers a way
// to take it down, and the application takes them all down at once. Main thread.
class TransientOverlayCenter {
public:
    virtual ~TransientOverlayCenter() = default;

    // Installs the centre's observers; once.
    virtual void start() = 0;
    // Whether a recording runs (the overlays stay away from it); the application state sets it.
    virtual void setIsRecording(std::function<bool()> isRecording) = 0;
    // Calls every registered dismiss action once and forgets them all.
    virtual void dismissAll() = 0;
};

} // namespace velotrine
