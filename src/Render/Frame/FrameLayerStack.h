#pragma once

#include "Render/Frame/CpuFrameRenderer.h"
#include "Render/Frame/ExportRenderSnapshot.h"
#include "Render/Frame/FrameLayer.h"

#include <QList>
#include <QPainter>
#include <QRegion>
#include <QSizeF>

#include <functional>
#include <optional>

namespace velotrine::ExportFrameRenderer {

// The plates and the pointer of an explicit stack, drawn by the general path, which owns
// the plate's picture and camera.
struct StackPlatePainters {
    std::function<void(const FrameLayer&)> plate; // screenPlate and fallbackPlate
    std::function<void(const FrameLayer&)> pointer;
};

// The part of a stack drawLayerStack draws: from layer `first` (those below are in the
// destination already and only logged), running `keep` just before layer `keepBelow` and
// `enterUpper` just before layer `upperFrom`. Its rows (device pixels, whole rows) are then the
// only ones of the layers from there up that are shown: a layer is drawn clipped to them, a
// shape that reaches none of them is left out, and no rows leaves them all undrawn (only
// logged); none draws them whole. A shape that reaches them is drawn unclipped, and
// `drewBeyondRows` then hears its device reach (none when it may reach anywhere).
struct StackSpan {
    qsizetype first = 0;
    std::optional<qsizetype> keepBelow;
    std::function<void()> keep;
    std::optional<qsizetype> upperFrom;
    std::function<std::optional<QRegion>()> enterUpper;
    std::function<void(const std::optional<QRect>&)> drewBeyondRows;
};

// Draws the layers in their order, back to front, each at its own time through the painter
// its lane uses (the item painters of ExportImageOverlayPainter.h and its siblings) with the
// layer's opacity, veil and mask-source wishes. A layer whose clip has no item in the
// snapshot draws nothing. Every layer reached is appended to the plan's log when it has one. Any
// thread; the painter's state is restored by each painter. The plan's `pictureArrived` set,
// picture files are read without waiting; its `compoundEditGroupID` set, that compound's
// members are drawn uncut (LayerDrawOptions).
void drawLayerStack(QPainter& painter, const LayerStackPlan& plan, const ExportRenderSnapshot& snapshot,
    const QSizeF& canvasSize, const OverlayFrames& overlayFrames, const StackPlatePainters& plates,
    const StackSpan& span = {});

} // namespace velotrine::ExportFrameRenderer
