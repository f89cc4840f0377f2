#pragma once

#include "Core/Media/Composition.h"
#include "Core/Models/TimelineClip.h"

#include <QUuid>

#include <vector>

namespace velotrine::test {

inline TimelineClip makeClip(TrackKind track, ClipKind kind, double start, double duration, double sourceIn = 0,
    double speed = 1, std::int64_t layerIndex = 0)
{
    TimelineClip clip;
    clip.id = QUuid::createUuid();
    clip.track = track;
    clip.kind = kind;
    clip.layerIndex = layerIndex;
    clip.start = MediaTime(start);
    clip.duration = MediaTime(duration);
    clip.sourceIn = MediaTime(sourceIn);
    clip.speed = speed;
    return clip;
}

inline TimelineClip screenClip(double start, double duration, double sourceIn, double speed = 1)
{
    return makeClip(TrackKind::screen, ClipKind::screenVideo, start, duration, sourceIn, speed);
}

inline TimelineClip freezeClip(double start, double duration, double sourceIn)
{
    return makeClip(TrackKind::screen, ClipKind::freezeFrame, start, duration, sourceIn);
}

// Media segments only, in track order.
inline std::vector<CompositionSegment> mediaSegments(const CompositionTrack& track)
{
    std::vector<CompositionSegment> result;
    for (const CompositionSegment& segment : track.segments()) {
        if (!segment.isEmpty())
            result.push_back(segment);
    }
    return result;
}

} // namespace velotrine::test
