#pragma once

#include "Core/Models/TimelineClip.h"
#include "Core/Models/TranscriptCue.h"

#include <QList>

namespace velotrine {

// Caption clips for transcript cues. Pure; any thread (text is measured with the drawing's
// layout).
namespace TranscriptCaptionClips {

// One caption per cue with text, in cue order: the subtitle default style with the cue's
// word timings fitted to its trimmed words, a box 0.78 of the canvas wide and as tall as the
// text, centred at the bottom of the canvas, on layer 0 of the captions track, from the
// cue's start + `timelineOrigin`, at least 0.05 s long. Every clip gets a new id.
QList<TimelineClip> captionClips(
    const QList<TranscriptCue>& cues, double timelineOrigin, double canvasWidth, double canvasHeight);

} // namespace TranscriptCaptionClips

} // namespace velotrine
