#pragma once

#include "Features/Export/Vector/LottieDocument.h"

namespace velotrine::LottieExportService {

// A text or caption clip as canvas-sized pictures (drawn by the export's own text drawing at
// the clip's raster samples, once per distinct look, encoded in parallel, each distinct one
// embedded once in order of first showing), each shown by an image layer for its stretch of
// time inside the clip's frame window, at opacity 100: the pictures hold the clip's fade. A
// picture that cannot be drawn is skipped. Export thread.
void writeTextLayers(const TimelineClip& clip, LottieDocument& doc);

// The canvas background as the bottom layers: none for a transparent canvas; the solid colour
// (solid, blur); a picture of the export's gradient (else the colour); the background picture
// aspect-filled over the colour (image, video, wallpaper; a picture that cannot be read falls
// back to the colour alone, with a warning when it exists but does not decode).
void writeBackgroundLayers(LottieDocument& doc);

} // namespace velotrine::LottieExportService
