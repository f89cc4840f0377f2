#pragma once

#include "Core/Models/TimelineClip.h"
#include "Core/Models/ZoomBlock.h"

#include <QList>
#include <QUuid>

#include <gtest/gtest.h>

#include <cstdint>

namespace velotrine::test {

// A clip with a fixed id (from `n`), so that tests can name clips by number.
inline QUuid clipId(int n)
{
    return QUuid(QStringLiteral("00000000-0000-4000-8000-%1").arg(n, 12, 10, QLatin1Char('0')));
}

// A media entry's id, apart from the clip ids.
inline QUuid mediaId(int n) { return clipId(800 + n); }

inline TimelineClip timelineClip(int n, TrackKind track, double start, double duration, std::int64_t layer = 0,
    ClipKind kind = ClipKind::screenVideo)
{
    TimelineClip clip;
    clip.id = clipId(n);
    clip.kind = kind;
    clip.track = track;
    clip.layerIndex = layer;
    clip.start = MediaTime(start);
    clip.duration = MediaTime(duration);
    return clip;
}

inline TimelineClip numberedScreenClip(int n, double start, double duration, double sourceIn = 0, double speed = 1)
{
    TimelineClip clip = timelineClip(n, TrackKind::screen, start, duration);
    clip.sourceIn = MediaTime(sourceIn);
    clip.speed = speed;
    return clip;
}

// The neutral pose moved to a centre and sized, canvas fractions.
inline LayerTransform layerBox(double x, double y, double width, double height)
{
    LayerTransform t = LayerTransform::identity;
    t.x = x;
    t.y = y;
    t.width = width;
    t.height = height;
    return t;
}

inline ZoomBlock zoomBlock(int n, double start, double end)
{
    ZoomBlock zoom;
    zoom.id = clipId(1000 + n);
    zoom.range = MediaRange { MediaTime(start), MediaTime(end) };
    return zoom;
}

// The clip with the given number in a list; fails the test when it is missing.
inline const TimelineClip& clipNamed(const QList<TimelineClip>& clips, int n)
{
    for (const TimelineClip& clip : clips) {
        if (clip.id == clipId(n))
            return clip;
    }
    static TimelineClip missing;
    ADD_FAILURE() << "no clip " << n;
    return missing;
}

} // namespace velotrine::test
