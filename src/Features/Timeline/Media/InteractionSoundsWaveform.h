#pragma once

#include <QString>

#include <optional>
#include <vector>

namespace velotrine {

class WaveformCache;
struct TimelineClip;
struct VelotrineProject;

// The drawn stand-in for the click and typing soundtrack: a spike wherever an enabled click
// or key press falls inside the clip, mapped through the edit. Pure but for the cache it
// stores into; main thread.
namespace InteractionSoundsWaveform {

inline constexpr int kBins = 256;
inline constexpr double kMinimumSpanSeconds = 0.1;
inline constexpr double kClickHeight = 0.95;
inline constexpr double kKeyHeight = 0.45;
inline constexpr double kNeighbourShare = 0.55;

// The primary screen clips in stored order, each "start:duration:sourceIn:speed", joined by "|".
QString primaryScreenTiming(const VelotrineProject& project);
// The span the bins cover: the clip's duration, at least 0.1 s.
double span(const TimelineClip& clip);
// "clicks:" + id, start, duration, event count, the primary screen clips' timing, the two
// switches and the two styles, joined by ":".
QString key(const VelotrineProject& project, const TimelineClip& clip);
// The 256 bins of the clip.
std::vector<float> bins(const VelotrineProject& project, const TimelineClip& clip);
// Computes and stores the clip's bins under its key unless they are there (no change signal);
// none without a project.
std::optional<QString> ensure(WaveformCache& cache, const VelotrineProject* project, const TimelineClip& clip);

} // namespace InteractionSoundsWaveform

} // namespace velotrine
