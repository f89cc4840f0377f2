#pragma once

#include "Core/Models/CanvasSettings.h"
#include "Core/Models/VelotrineProject.h"

#include <optional>

namespace velotrine {

struct PreviewPlayerInputs;

// The canvas's editing aids, its guides and the flags showGuides, showRulers and snapToGuides:
// they change no pixel of the picture, so a change of them alone repaints the stage's chrome
// and rebuilds nothing.
namespace CanvasEditingAids {

void copy(const CanvasSettings& from, CanvasSettings& to);
// Equal, or different only in the canvas's editing aids.
bool drawSame(const std::optional<VelotrineProject>& a, const std::optional<VelotrineProject>& b);
// The stage's new inputs differ from the old ones only in the project canvas's editing aids
// (the callbacks are not compared: the container hands new ones with every change).
bool onlyAidsChanged(const PreviewPlayerInputs& before, const PreviewPlayerInputs& after);

} // namespace CanvasEditingAids

} // namespace velotrine
