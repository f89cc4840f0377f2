#pragma once

#include "Core/Models/CapturedCursor.h"

#include <QPointF>

#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>

namespace velotrine {

// The pointer as a ScreenCast stream with cursor metadata tells it, handed from the screen
// source (PipeWire's thread) to the interaction monitor (the main thread), which records it in
// the cursor track as on X11. The source begins a take, publishes what each buffer carries and
// ends it; a take whose desktop draws the pointer into the picture never begins one.
//
// Threads: any; every member takes the one mutex.
class PortalCursorFeed {
public:
    // The feed of this process: the platform's source and monitor meet here.
    static const std::shared_ptr<PortalCursorFeed>& shared();

    // A take with cursor metadata starts: everything of the one before is forgotten.
    void begin();
    void end();
    // True between begin() and end().
    bool isActive() const;

    // The pointer's hot spot in global top-left points.
    void publishLocation(QPointF location);
    // A new pointer image.
    void publishSprite(CapturedCursor sprite);

    // Nothing before the first location of the take, nor after its end.
    std::optional<QPointF> location() const;
    std::optional<CapturedCursor> sprite() const;

private:
    mutable std::mutex m_mutex;
    bool m_active = false; // guarded by m_mutex
    std::optional<QPointF> m_location; // guarded by m_mutex
    std::optional<CapturedCursor> m_sprite; // guarded by m_mutex
};

} // namespace velotrine
