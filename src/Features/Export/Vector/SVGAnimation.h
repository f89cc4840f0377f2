#pragma once

#include "Core/Export/ExportMotionSampling.h"
#include "Core/Models/LayerTransform.h"
#include "Core/Models/ShapeClipStyle.h"

#include <QList>
#include <QRectF>
#include <QString>

#include <functional>
#include <optional>
#include <utility>

namespace velotrine {

// The SVG writer's animation: SMIL elements for a layer's placement, opacity and morphing
// outline, CSS keyframes for fill colour and opacity, and the projected outlines of shapes
// turned in 3-D. Every SMIL element runs for `duration` seconds, once and frozen (loop off)
// or indefinitely, with the samples' fractions as key times. Pure functions; any thread.
namespace SVGExportService {

using PoseSample = ExportMotionSampling::PoseSample;

// The key times ("0.0000;...") and values of the samples, a later sample replacing an earlier
// one on the same four-decimal key time; nothing for fewer than two key times.
std::optional<std::pair<QString, QString>> smilPairs(
    const QList<PoseSample>& samples, const std::function<QString(const PoseSample&)>& value);

// The placement as one animateTransform per part (translate, then rotate, or rotate, skewX for
// the matrix form, then scale, the later ones summed), since a transform list can only be
// animated so; empty unless the samples take at least two distinct placements.
QString transformSMIL(const QList<PoseSample>& samples, const LayerTransform& base, int canvasW, int canvasH,
    double duration, bool loop, bool useMatrix);
// Empty unless the opacity (clamped, four-decimal) takes two distinct values.
QString opacitySMIL(const QList<PoseSample>& samples, double duration, bool loop);
// The outline of each sample's style in the local box, as a d animation (not frozen).
QString localPathMorphAnimation(
    const QList<PoseSample>& samples, const ShapeClipStyle& base, const QRectF& local, double duration, bool loop);
// The CSS rule that animates the fill of elements of class `className`; nothing unless the
// colour (upper case) or the opacity (to the hundredth) changes.
std::optional<QString> fillKeyframesCSS(
    const QString& className, const QList<PoseSample>& samples, const ShapeClipStyle& base, double duration, bool loop);
// A shape turned in 3-D: its fill and stroke as 256-point outlines projected onto the canvas,
// with outline, opacity and fill animations.
QString animatedShapeSVG(const ShapeClipStyle& style, const LayerTransform& base, const QList<PoseSample>& samples,
    int canvasW, int canvasH, double duration, bool loop);

} // namespace SVGExportService

} // namespace velotrine
