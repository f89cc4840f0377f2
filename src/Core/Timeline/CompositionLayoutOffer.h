#pragma once

#include <QString>

namespace velotrine {

struct VelotrineProject;

// What the preview toolbar's layout menu offers at a playhead: the canvas shape and how many
// pictures lie under the playhead. O(clips). Main thread or any.
namespace CompositionLayoutOffer {

// max(width, 1) / max(height, 1) of the canvas; 16/9 without a project.
double canvasAspect(const VelotrineProject* project);
// The distinct top-level clips of the screen, camera or b-roll track (or of those kinds)
// within 0.02 s of the playhead; at least 1.
int pictureCountAtPlayhead(const VelotrineProject* project, double playheadSeconds);
// The menu's tooltip for that count and canvas shape.
QString menuHelp(int pictureCount, double canvasAspect);

constexpr double kPlayheadSlackSeconds = 0.02;

} // namespace CompositionLayoutOffer

} // namespace velotrine
