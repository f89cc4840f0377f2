#pragma once

#include "Core/Models/TimelineClip.h"
#include "Features/Export/Vector/SVGDocumentParts.h"
#include "Features/Export/Vector/VectorExportScene.h"

#include <QList>

namespace velotrine {

// Everything one clip adds to the SVG document: its layer group in body (a group holds its
// children's), the clip paths, masks and frames it refers to in defs, and its CSS rules.
// Shapes are rect or path elements in the clip's local box placed by a transform (projected
// outlines when turned in 3-D); text, pictures and SVG files go through SVGMedia; a layer with
// an inverted mask puts its veil before its group. Called on the export's thread; checks the
// scene's stop between clips.
namespace SVGExportService {

// `children`: the kept clips whose parent is this clip (groups only).
void appendClip(
    const TimelineClip& clip, const QList<TimelineClip>& children, VectorExportScene& scene, SVGDocumentParts& parts);

} // namespace SVGExportService

} // namespace velotrine
