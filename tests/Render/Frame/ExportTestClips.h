#pragma once

#include "Core/Models/MediaReference.h"
#include "Core/Models/TimelineClip.h"
#include "Core/Models/TransitionRef.h"

#include <QSize>
#include <QUuid>

#include <optional>

namespace velotrine::test {

// A clip of the kind on the track over [start, start + duration), with a fresh id.
inline TimelineClip exportClip(ClipKind kind, TrackKind track, double start, double duration,
    std::optional<QUuid> mediaID = {}, std::int64_t layer = 0)
{
    TimelineClip clip;
    clip.id = QUuid::createUuid();
    clip.kind = kind;
    clip.track = track;
    clip.start = MediaTime { start };
    clip.duration = MediaTime { duration };
    clip.mediaID = mediaID;
    clip.layerIndex = layer;
    return clip;
}

// A media entry of the package with its recorded size and duration when given.
inline MediaReference exportMedia(const QString& path, QSize size = {}, std::optional<double> duration = {})
{
    MediaReference entry;
    entry.id = QUuid::createUuid();
    entry.relativePath = path;
    if (!size.isEmpty()) {
        entry.width = size.width();
        entry.height = size.height();
    }
    if (duration)
        entry.duration = MediaTime { *duration };
    return entry;
}

// A dissolve of `duration` seconds centred on the cut from one clip to the next.
inline TransitionRef exportDissolve(const QUuid& outgoing, const QUuid& incoming, double duration)
{
    TransitionRef transition;
    transition.id = QUuid::createUuid();
    transition.betweenClipA = outgoing;
    transition.betweenClipB = incoming;
    transition.style = TransitionRef::Style::dissolve;
    transition.duration = MediaTime { duration };
    return transition;
}

} // namespace velotrine::test
