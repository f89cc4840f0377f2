#pragma once

#include "Features/Editor/Inspector/InspectorInputs.h"
#include "Features/Editor/Inspector/InspectorView.h"

#include <QWidget>

#include <functional>

namespace velotrine {

// One maker per inspector type; the column asks each for a new inspector when its key is
// chosen. A maker left empty shows the placeholder card with the inspector's name.
struct InspectorFactory {
    template <typename Inputs>
    using Maker = std::function<InspectorViewOf<Inputs>*(const Inputs& inputs, QWidget* parent)>;

    Maker<ZoomPlacementInspectorInputs> zoomPlacement;
    Maker<BatchInspectorInputs> batch;
    Maker<TransitionInspectorInputs> transition;
    Maker<ZoomInspectorInputs> zoom;
    Maker<KeyDisplayInspectorInputs> keyDisplay;
    Maker<TextInspectorInputs> text;
    Maker<GroupInspectorInputs> group;
    Maker<ShapeInspectorInputs> shape;
    Maker<OverlayInspectorInputs> overlay;
    Maker<WebcamInspectorInputs> webcam;
    Maker<ClipInspectorInputs> clip;
    Maker<CanvasInspectorInputs> canvas;
    Maker<CursorInspectorInputs> cursor;
    Maker<InteractionSoundsInspectorInputs> interactionSounds;

    // The running program's: every inspector built so far.
    static InspectorFactory standard();
};

} // namespace velotrine
