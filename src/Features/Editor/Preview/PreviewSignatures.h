#pragma once

#include "Core/Models/TimelineClip.h"
#include "Render/Layers/ClipLookFilters.h"

#include <QList>
#include <QString>

#include <vector>

namespace velotrine {

struct PreviewPlayerInputs;

// The texts that decide the preview's work: equal texts mean nothing relevant changed. The
// first three are empty without a project, the look text without main screen clips. Locale-
// free; computed when the inputs change, never per frame.
namespace PreviewSignatures {

// What the composition is made of (rebuild on change): the builder's topology text, then
// "#i:" click style, typing style, event count, first and last event time.
QString compositionTopology(const PreviewPlayerInputs& inputs);
// The gains of the composition's sound (rebuild on change).
QString audioMix(const PreviewPlayerInputs& inputs);
// The active zoom blocks' timing, strength, motion and easing (new layer stack on change).
QString zoomBlocks(const PreviewPlayerInputs& inputs);
// The colour looks of the main screen clips and their spans (re-grade on change).
QString mainScreenLook(const PreviewPlayerInputs& inputs);

// The handed-in clips, else the project's (none without a project).
QList<TimelineClip> sourceClips(const PreviewPlayerInputs& inputs);
// The looks the player grades with: main screen clips without freeze frames, by start.
std::vector<TimedClipLook> mainScreenTimedLooks(const PreviewPlayerInputs& inputs);

// Shortest round-trip text that always shows a point or an exponent (0.0, 1.25, 1e-05).
QString number(double value);

} // namespace PreviewSignatures

} // namespace velotrine
