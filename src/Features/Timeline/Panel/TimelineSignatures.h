#pragma once

#include <QString>

namespace velotrine {

struct VelotrineProject;

// Cheap change detectors over the project: a text made of exactly the fields an upkeep
// depends on, compared with its last value. Pure; touches no file. Both are empty without a
// project.
namespace TimelineSignatures {

// The clips' ids, keyframe counts, starts and durations, then "#z:" and the zoom blocks' ids
// and ranges, in stored order.
QString mutation(const VelotrineProject* project);
// What the drawn waveforms depend on: the sound clips, "#v:" the picture clips with non-image
// media, "#s:" the main picture's timing, "#i:" the recorded events and the click and typing
// sound settings.
QString waveform(const VelotrineProject* project);

} // namespace TimelineSignatures

} // namespace velotrine
