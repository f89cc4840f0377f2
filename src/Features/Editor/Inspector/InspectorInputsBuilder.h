#pragma once

#include "Features/Editor/Inspector/InspectorInputs.h"

#include <optional>

namespace velotrine {

class EditorController;
class InspectorEditOperations;
class InspectorMediaFacts;

// The inputs of every inspector the column holds, read from the editor's project, selection and
// playhead now, with their edits wired to the column's edit operations and the live road. Each
// is none when its subject is gone. Main thread; the controller, the operations and the media
// facts outlive it.
class InspectorInputsBuilder {
public:
    InspectorInputsBuilder(
        EditorController& controller, InspectorEditOperations& operations, InspectorMediaFacts& facts);

    std::optional<ZoomPlacementInspectorInputs> zoomPlacementInputs();
    std::optional<BatchInspectorInputs> batchInputs();
    std::optional<TransitionInspectorInputs> transitionInputs();
    std::optional<ZoomInspectorInputs> zoomInputs();
    std::optional<KeyDisplayInspectorInputs> keyDisplayInputs();
    std::optional<TextInspectorInputs> textInputs();
    std::optional<GroupInspectorInputs> groupInputs();
    std::optional<ShapeInspectorInputs> shapeInputs();
    std::optional<OverlayInspectorInputs> overlayInputs(bool mainForm);
    std::optional<WebcamInspectorInputs> webcamInputs();
    std::optional<ClipInspectorInputs> clipInputs();
    std::optional<CanvasInspectorInputs> canvasInputs();
    std::optional<CursorInspectorInputs> cursorInputs();
    std::optional<InteractionSoundsInspectorInputs> interactionSoundsInputs();

private:
    std::optional<TimelineClip> subjectClip() const;
    ClipInspectorCommon clipCommon(const TimelineClip& clip);

    EditorController& m_controller;
    InspectorEditOperations& m_operations;
    InspectorMediaFacts* m_facts;
};

} // namespace velotrine
