#include "Features/Editor/Inspector/InspectorFactory.h"

#include "Features/Editor/Inspector/BatchClipInspector.h"
#include "Features/Editor/Inspector/ClipInspector.h"
#include "Features/Editor/Inspector/GroupClipInspector.h"
#include "Features/Editor/Inspector/Overlay/OverlayClipInspector.h"
#include "Features/Editor/Inspector/ProjectEffects/CanvasInspector.h"
#include "Features/Editor/Inspector/ProjectEffects/CursorInspector.h"
#include "Features/Editor/Inspector/ProjectEffects/InteractionSoundsInspector.h"
#include "Features/Editor/Inspector/ProjectEffects/KeyDisplayInspector.h"
#include "Features/Editor/Inspector/ProjectEffects/WebcamInspector.h"
#include "Features/Editor/Inspector/ProjectEffects/ZoomInspector.h"
#include "Features/Editor/Inspector/ProjectEffects/ZoomPlacementInspector.h"
#include "Features/Editor/Inspector/Shape/ShapeClipInspector.h"
#include "Features/Editor/Inspector/Text/TextClipInspector.h"
#include "Features/Editor/Inspector/TimelineTransitionInspector.h"

namespace velotrine {

InspectorFactory InspectorFactory::standard()
{
    InspectorFactory factory;
    factory.batch
        = [](const BatchInspectorInputs& inputs, QWidget* parent) { return new BatchClipInspector(inputs, parent); };
    factory.transition = [](const TransitionInspectorInputs& inputs, QWidget* parent) {
        return new TimelineTransitionInspector(inputs, parent);
    };
    factory.group
        = [](const GroupInspectorInputs& inputs, QWidget* parent) { return new GroupClipInspector(inputs, parent); };
    factory.clip = [](const ClipInspectorInputs& inputs, QWidget* parent) { return new ClipInspector(inputs, parent); };
    factory.shape
        = [](const ShapeInspectorInputs& inputs, QWidget* parent) { return new ShapeClipInspector(inputs, parent); };
    factory.overlay = [](const OverlayInspectorInputs& inputs, QWidget* parent) {
        return new OverlayClipInspector(inputs, parent);
    };
    factory.text
        = [](const TextInspectorInputs& inputs, QWidget* parent) { return new TextClipInspector(inputs, parent); };
    factory.zoom = [](const ZoomInspectorInputs& inputs, QWidget* parent) { return new ZoomInspector(inputs, parent); };
    factory.zoomPlacement = [](const ZoomPlacementInspectorInputs& inputs, QWidget* parent) {
        return new ZoomPlacementInspector(inputs, parent);
    };
    factory.canvas
        = [](const CanvasInspectorInputs& inputs, QWidget* parent) { return new CanvasInspector(inputs, parent); };
    factory.cursor
        = [](const CursorInspectorInputs& inputs, QWidget* parent) { return new CursorInspector(inputs, parent); };
    factory.webcam
        = [](const WebcamInspectorInputs& inputs, QWidget* parent) { return new WebcamInspector(inputs, parent); };
    factory.keyDisplay = [](const KeyDisplayInspectorInputs& inputs, QWidget* parent) {
        return new KeyDisplayInspector(inputs, parent);
    };
    factory.interactionSounds = [](const InteractionSoundsInspectorInputs& inputs, QWidget* parent) {
        return new InteractionSoundsInspector(inputs, parent);
    };
    return factory;
}

} // namespace velotrine
