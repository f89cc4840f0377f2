#pragma once

#include "Core/Models/LayerKeyframe.h"
#include "Core/Models/MediaReference.h"
#include "Core/Models/TimelineClip.h"
#include "Core/Models/TransitionRef.h"

#include <QList>
#include <QSize>
#include <QSizeF>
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

// A filled shape on the overlays lane over the first 10 s, `side` of the canvas wide and high
// (0: the default size).
inline TimelineClip solidShapeClip(ShapeClipStyle::Kind kind, const QString& hex, double side = 0, double opacity = 1)
{
    TimelineClip clip = exportClip(ClipKind::shape, TrackKind::overlays, 0, 10);
    clip.shapeStyle = ShapeClipStyle::solid(kind);
    clip.shapeStyle->fillHex = hex;
    clip.shapeStyle->fillOpacity = opacity;
    if (side > 0) {
        clip.transform.width = side;
        clip.transform.height = side;
    }
    return clip;
}

// Two keyframes, at local 0 and `later`, moving a box of `size` (canvas fractions) across
// the middle from x 0.25 to x 0.75.
inline QList<LayerKeyframe> exportLeftThenRight(double later, QSizeF size)
{
    QList<LayerKeyframe> keyframes;
    for (const double x : { 0.25, 0.75 }) {
        LayerKeyframe keyframe;
        keyframe.id = QUuid::createUuid();
        keyframe.time = x < 0.5 ? 0 : later;
        keyframe.transform.x = x;
        keyframe.transform.width = size.width();
        keyframe.transform.height = size.height();
        keyframes.append(keyframe);
    }
    return keyframes;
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
