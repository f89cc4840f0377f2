#pragma once

#include "Core/Export/ExportMotionSampling.h"
#include "Core/Models/TimelineClip.h"
#include "Features/Export/Vector/ExportTextRaster.h"
#include "Features/Export/Vector/SVGDocumentParts.h"
#include "Features/Export/Vector/VectorExportScene.h"

#include <QImage>
#include <QList>
#include <QString>

#include <functional>
#include <optional>

namespace velotrine {

// The clips the SVG writer cannot write as geometry: text as series of canvas-sized PNG frames
// shown in turn, an SVG file nested after cleaning, a picture embedded once as PNG, and a
// picture turned in 3-D as frames like text. A text's frames are drawn once per distinct look.
// Frames are drawn and encoded in parallel; the document is the same as a serial run's. Called
// on the export's thread.
namespace SVGExportService {

// How a media drawing is wrapped in its layer group (SVGClipElements).
enum class LayerGroupForm { plain, opacity, full };

struct MediaElement {
    QString element;
    LayerGroupForm form = LayerGroupForm::full;
};

// The times a frame series may show its clip: outside [clipStart - 0.001, clipEnd + 0.001]
// the series shows an empty group ("<id>roff") and no picture is made.
struct ShownSpan {
    double clipStart = 0;
    double clipEnd = 0;
};

// A series of canvas-sized frames, one per shown sample with a picture, switched by a discrete
// href animation; one frame is a plain use, none is empty. `pictures` gives the pictures of the
// shown samples' absolute times; each distinct picture is embedded once in defs (its id
// "<id>r<k>") and every sample that shows it refers to it.
QString canvasRasterSVG(const QString& id, const QList<ExportMotionSampling::PoseSample>& samples,
    const ShownSpan& shown, VectorExportScene& scene, SVGDocumentParts& parts,
    const std::function<ExportTextRaster::PictureSeries(const QList<double>& absoluteTimes)>& pictures);

// <use href="#id" x="0" y="0" width="W" height="H" preserveAspectRatio="none"/>
QString rasterUseElement(const QString& defID, int canvasW, int canvasH);

// A text clip's frames at its raster samples.
QString textFramesElement(
    const TimelineClip& clip, const QString& id, VectorExportScene& scene, SVGDocumentParts& parts);

// An image or overlay clip of a box w x h: its SVG file nested, its picture embedded, or,
// when needs3D, its frames; an empty element for missing or unreadable media.
MediaElement mediaElement(const TimelineClip& clip, const QString& id, double boxW, double boxH,
    const QList<ExportMotionSampling::PoseSample>& samples, bool needs3D, VectorExportScene& scene,
    SVGDocumentParts& parts);

} // namespace SVGExportService

} // namespace velotrine
