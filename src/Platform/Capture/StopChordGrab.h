#pragma once

#include <functional>

namespace velotrine {

// A desktop-wide watch for the stop-recording chord (Ctrl+Shift+S, Caps Lock or Num Lock
// allowed) that leaves the key to the application in front. Only that chord is watched;
// no other key is seen. Main thread.
class StopChordGrab {
public:
    virtual ~StopChordGrab() = default;

    // Starts watching; `onChord` runs on the main thread inside the event loop, once per
    // press. False when the chord cannot be watched (another program holds it, no display).
    virtual bool arm(std::function<void()> onChord) = 0;
    // Stops watching; no call of `onChord` follows. Nothing when not armed. `onChord` may call
    // it (a stop handler disarms first).
    virtual void disarm() = 0;
};

} // namespace velotrine
