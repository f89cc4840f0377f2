#pragma once

// Small builders of recorded events and screen clips for the benchmarks.

#include "Core/Models/InteractionEvent.h"
#include "Core/Models/TimelineClip.h"

namespace velotrine::bench {

inline InteractionEvent event(double time, InteractionEventKind kind, double x, double y)
{
    InteractionEvent e;
    e.time = MediaTime(time);
    e.kind = kind;
    e.x = x;
    e.y = y;
    return e;
}

// A main screen clip showing the recording from sourceIn on.
inline TimelineClip screenClip(double start, double duration, double sourceIn)
{
    TimelineClip clip;
    clip.kind = ClipKind::screenVideo;
    clip.track = TrackKind::screen;
    clip.start = MediaTime(start);
    clip.duration = MediaTime(duration);
    clip.sourceIn = MediaTime(sourceIn);
    return clip;
}

} // namespace velotrine::bench
