#pragma once

#include "Core/Models/ZoomBlock.h"
#include "Core/Models/ZoomEasing.h"

#include <QList>
#include <QPointF>
#include <QString>

#include <optional>

namespace velotrine {

struct VelotrineProject;

// The zoom inspector's writes, highlights, live follow point and texts: each write takes the
// block as the host last gave it and returns the whole edited block, and never touches `id`,
// `isManual`, `scale` or the anchors. Edits that lengthen transitions grow the block on the
// zoom lane (among the project's other blocks, within the later of the timeline's and the
// block's own end). Pure; main thread or any.
namespace ZoomInspectorEdits {

struct AmountPreset {
    QString label;
    double magnification = 1;
};
// "1.25×" … "5×", in the chips' order.
const QList<AmountPreset>& amountPresets();

struct StyleLook {
    QString name;
    QString description;
    ZoomEasing easing;
    CubicBezierEasing bezier;
};
// The styles in the menu's order (cinematic, smooth, slide, basic) and each one's look.
const QList<ZoomMotionStyle>& styles();
StyleLook styleLook(ZoomMotionStyle style);
QString speedLabel(ZoomSpeedPreset preset);

// The magnification the user sees, and the strength a chosen one is stored as (0.1…3).
double magnification(const ZoomBlock& zoom);
double strengthForMagnification(double magnification);

ZoomBlock withAmount(ZoomBlock zoom, double magnification, const VelotrineProject* project);
ZoomBlock withStrength(ZoomBlock zoom, double magnification); // the slider: strength only
ZoomBlock withStyle(ZoomBlock zoom, ZoomMotionStyle style, const VelotrineProject* project);
ZoomBlock withSpeed(ZoomBlock zoom, ZoomSpeedPreset preset, const VelotrineProject* project);
ZoomBlock withEntry(ZoomBlock zoom, double seconds, const VelotrineProject* project);
ZoomBlock withExit(ZoomBlock zoom, double seconds, const VelotrineProject* project);
ZoomBlock withHold(ZoomBlock zoom, double seconds, const VelotrineProject* project);
ZoomBlock withTarget(ZoomBlock zoom, double x, double y);
ZoomBlock withFollow(ZoomBlock zoom, bool follow);
ZoomBlock withLink(ZoomBlock zoom, bool linked);
// The easing editors report only what changed.
ZoomBlock withEntryEasing(ZoomBlock zoom, std::optional<ZoomEasing> easing, std::optional<CubicBezierEasing> bezier);
ZoomBlock withExitEasing(ZoomBlock zoom, std::optional<ZoomEasing> easing, std::optional<CubicBezierEasing> bezier);

bool isAmountSelected(const ZoomBlock& zoom, double presetMagnification);
bool isSpeedSelected(const ZoomBlock& zoom, ZoomSpeedPreset preset);

// Where a following zoom looks at the playhead, in capture fractions; none unless the block
// follows the cursor and is in at the playhead.
std::optional<QPointF> liveFollowPoint(const ZoomBlock& zoom, const VelotrineProject* project, double playhead);

// The readout under the toggle: the first line ("50% × 42%", or "Following · …" while a
// live point exists) and the entry anchor line of a following block (empty otherwise).
struct Readout {
    QString primary; // may be empty
    QString entryAnchor; // may be empty
};
Readout readout(const ZoomBlock& zoom, const std::optional<QPointF>& livePoint);
// "Applies to 3 selected zooms"; empty for one block.
QString selectionText(qsizetype selectionCount);

} // namespace ZoomInspectorEdits

} // namespace velotrine
