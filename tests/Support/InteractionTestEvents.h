#pragma once

#include "Core/Models/InteractionEvent.h"

namespace velotrine::test {

// A recorded event at a time (recording seconds) and position, everything else default.
inline InteractionEvent interactionEvent(double time, InteractionEventKind kind, double x, double y)
{
    InteractionEvent event;
    event.time = MediaTime(time);
    event.kind = kind;
    event.x = x;
    event.y = y;
    return event;
}

} // namespace velotrine::test
