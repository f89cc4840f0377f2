#pragma once

#include <QImage>

namespace velotrine {

// "EffectPreviewCityscape", the sample picture the look previews grade: a city at dusk drawn
// by the program (a sky gradient, a skyline with lit windows, a warm sun and its reflection
// on water, a figure in skin tones), so that warmth, saturation and vignette read. 480 x 320,
// drawn once per process on first use; any thread.
const QImage& effectPreviewCityscape();

} // namespace velotrine
