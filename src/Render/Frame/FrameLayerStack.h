#pragma once

#include "Render/Frame/ExportCpuRenderer.h"
#include "Render/Frame/ExportRenderSnapshot.h"
#include "Render/Frame/FrameLayer.h"

#include <QList>
#include <QPainter>
#include <QSizeF>

#include <functional>

namespace velotrine::ExportFrameRenderer {

// The plates and the pointer of an explicit stack, drawn by the general path, which owns
// the plate's picture and camera.
struct StackPlatePainters {
    std::function<void(const FrameLayer&)> plate; // screenPlate and fallbackPlate
    std::function<void(const FrameLayer&)> pointer;
};

// Draws the layers in their order, back to front, each at its own time through the painter
// its lane uses (the item painters of ExportImageOverlayPainter.h and its siblings) with the
// layer's opacity, veil and mask-source wishes. A layer whose clip has no item in the
// snapshot draws nothing. Every layer reached is appended to `log` when one is given. Any
// thread; the painter's state is restored by each painter. `pictureArrived` set, picture
// files are read without waiting (LayerDrawOptions).
void drawLayerStack(QPainter& painter, const QList<FrameLayer>& layers, const ExportRenderSnapshot& snapshot,
    const QSizeF& canvasSize, const OverlayFrames& overlayFrames, const StackPlatePainters& plates,
    QList<FrameDrawEntry>* log, const std::function<void()>* pictureArrived = nullptr);

} // namespace velotrine::ExportFrameRenderer
