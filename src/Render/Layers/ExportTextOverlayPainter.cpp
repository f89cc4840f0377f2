#include "Render/Layers/ExportTextOverlayPainter.h"

#include "Core/Models/CompoundLayer.h"
#include "Core/Models/LayerKeyframeSampler.h"
#include "Core/Text/ResolvedTextPath.h"
#include "Core/Text/TextBoxFitting.h"
#include "Render/Layers/ExportLayerSupport.h"
#include "Render/Layers/LayerMotion.h"
#include "Render/Masks/LayerMasks.h"
#include "Render/Text/RecentlyComputed.h"
#include "Render/Text/StyledTextPainter.h"

#include <algorithm>
#include <cmath>

namespace velotrine::ExportFrameRenderer {

namespace {

// A fitted box measures its text: the same text on every frame of a clip measures the same.
struct FittingInputs {
    TextClipStyle style;
    LayerTransform pose;
    double width = 0;
    double height = 0;
    bool clamps = false;
    bool operator==(const FittingInputs&) const = default;
};

struct FittingHash {
    std::size_t operator()(const FittingInputs& in) const
    {
        return qHashMulti(0, in.style.text, in.style.fontSize, in.pose.x, in.pose.y, in.pose.width, in.pose.height,
            in.width, in.height);
    }
};

LayerTransform fitted(const FittingInputs& inputs)
{
    // More than a frame holds: with fewer, each text pushed out the next and none was found.
    static RecentlyComputed<FittingInputs, LayerTransform, FittingHash> recent(256);
    return recent.get(inputs, [&] {
        return TextBoxFitting::fittedTransform(inputs.style, inputs.pose, inputs.width, inputs.height, inputs.clamps);
    });
}

// The text at the size it is laid out at.
void drawLaidOutTextItem(QPainter& painter, double time, const ExportRenderSnapshot& snapshot, const QSizeF& canvasSize,
    const TextExportItem& item, const LayerDrawOptions& options)
{
    const double w = canvasSize.width();
    const double h = canvasSize.height();
    const TimelineClip* clip = snapshot.findClip(item.clipID);
    if (!clip || !CompoundLayer::isLayerVisible(*clip, time, snapshot.clipLookups()))
        return;
    const double local = time - item.start;
    const TextClipStyle style
        = LayerKeyframeSampler::textStyle(local, item.style, item.keyframes, item.autoAnimate).value_or(item.style);
    LayerTransform pose = LayerKeyframeSampler::transform(local, item.transform, item.keyframes, item.autoAnimate);
    if (style.boxSizing != TextClipStyle::BoxSizing::fixed && !style.pathClipID)
        pose = fitted({ style, pose, w, h, item.kind != ClipKind::title });
    pose.opacity = effectiveOpacity(pose, *clip, time, snapshot.clipLookups()) * options.opacity;
    const QList<QPointF> path = resolvedTextPath(snapshot.timelineClips, style, time, canvasSize);
    CompoundLayer::applyGroupClipMask(
        painter, *clip, time, snapshot.clipLookups(), canvasSize,
        [&](QPainter& target) {
            if (path.size() < 2) {
                // The canvas's box floor stays LayerMotion::box's (0.02 W or 8, 0.015 H or 6),
                // not the layer view's 0.002 or 4 points: one box for both.
                std::optional<double> backdropRadius;
                if (options.selectionBackdrop && !style.backgroundHex)
                    backdropRadius = std::max(style.cornerRadius, 0.0) * h / 1080.0;
                LayerMotion::drawTextLayer(target, canvasSize, style, pose, time, item.start, item.end,
                    exportFilterContext(), options.motionHeld, backdropRadius);
                return;
            }
            // Text on a path takes only the motion's opacity, as the export does, not its
            // scale and rotation about the canvas centre.
            const TextClipStyle::MotionSample motion
                = options.motionHeld ? TextClipStyle::MotionSample {} : style.motionSample(time, item.start, item.end);
            const double alpha = pose.opacity * motion.opacity;
            target.save();
            target.setOpacity(std::isnan(alpha) ? 0.0 : std::clamp(alpha, 0.0, 1.0));
            StyledTextPainter::draw(style, target, QRectF(0, 0, w, h), h, path, time, item.start, item.end);
            target.restore();
        },
        options.compoundEditGroupID);
}

} // namespace

void drawTextItem(QPainter& painter, double time, const ExportRenderSnapshot& snapshot, const QSizeF& canvasSize,
    const TextExportItem& item, const LayerDrawOptions& options)
{
    // A canvas drawn at another size than its snapshot's (the editor's stage at its device
    // pixels) lays its texts out at the snapshot's size and scales them: font metrics do not
    // scale in proportion, and the lines break where the export breaks them.
    const QSizeF laidOut = snapshot.renderSize;
    const bool scaled = laidOut.width() >= 1 && laidOut.height() >= 1 && canvasSize.width() > 0
        && canvasSize.height() > 0
        && (std::abs(laidOut.width() - canvasSize.width()) > 0.5
            || std::abs(laidOut.height() - canvasSize.height()) > 0.5);
    if (!scaled) {
        drawLaidOutTextItem(painter, time, snapshot, canvasSize, item, options);
        return;
    }
    painter.save();
    painter.scale(canvasSize.width() / laidOut.width(), canvasSize.height() / laidOut.height());
    drawLaidOutTextItem(painter, time, snapshot, laidOut, item, options);
    painter.restore();
}

void drawTextOverlays(
    QPainter& painter, double time, const ExportRenderSnapshot& snapshot, const QSizeF& canvasSize, TrackKind track)
{
    for (const TextExportItem& item : snapshot.textOverlays) {
        if (item.track == track && item.isActive(time))
            drawTextItem(painter, time, snapshot, canvasSize, item, {});
    }
}

} // namespace velotrine::ExportFrameRenderer
