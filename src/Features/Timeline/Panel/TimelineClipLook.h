#pragma once

#include "Core/Models/TimelineClip.h"
#include "Core/Models/TrackKind.h"

#include <QColor>
#include <QString>

namespace velotrine {

class TimelineClipIndex;

// How a clip block and a track read on the timeline: the colours by kind and track, and the
// block's label. Pure; main thread (the palette's accent is read when asked).
namespace TimelineClipLook {

// The track colour: the system colours of the sound tracks, the theme's overlay and caption
// colours, the bookmark blue, and the palette's brand accent for the screen and utility tracks.
QColor trackColor(TrackKind track);
// By kind first (images, overlays, captions, text, freeze frames, shapes, paths, groups),
// else the track colour.
QColor fillColor(const TimelineClip& clip);
// A group: its label or "Compound", " · " and its number of children; any other clip: its
// text, else its label, else the name of its kind as the editor writes it (displayName).
QString label(const TimelineClip& clip, int childCount = 0);
// The number of children of a group clip in `index` (0 for any other clip or no index).
int groupChildCount(const TimelineClip& clip, const TimelineClipIndex* index);

} // namespace TimelineClipLook

} // namespace velotrine
