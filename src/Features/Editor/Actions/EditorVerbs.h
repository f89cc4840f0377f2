#pragma once

#include "Features/Editor/Actions/CanvasBackgroundActions.h"
#include "Features/Editor/Actions/ClipOperationActions.h"
#include "Features/Editor/Actions/ClipboardActions.h"
#include "Features/Editor/Actions/CompoundActions.h"
#include "Features/Editor/Actions/CropRouteActions.h"
#include "Features/Editor/Actions/CutActions.h"
#include "Features/Editor/Actions/EditorMediaActions.h"
#include "Features/Editor/Actions/EditorTransportActions.h"
#include "Features/Editor/Actions/KeyboardActions.h"
#include "Features/Editor/Actions/KeyframeActions.h"
#include "Features/Editor/Actions/MarkerActions.h"
#include "Features/Editor/Actions/PenShapeActions.h"
#include "Features/Editor/Actions/TextCommitActions.h"
#include "Features/Editor/Actions/TimelineActions.h"
#include "Features/Editor/Actions/VoiceoverRecordActions.h"
#include "Features/Editor/Actions/ZoomActions.h"

namespace velotrine {

class EditorController;
class PlaybackEngine;

// The collaborators that do the editor's verbs, one per concern, made once for one editor.
// The entries of the action table, the panels and the sheets call them directly; each builds
// its command for AppState::perform (which reports a refusal) and changes the editor's state
// through the controller. Main thread.
class EditorVerbs {
public:
    // `controller` and `engine` outlive the collaborators.
    EditorVerbs(EditorController& controller, PlaybackEngine& engine);
    EditorVerbs(const EditorVerbs&) = delete;
    EditorVerbs& operator=(const EditorVerbs&) = delete;

    EditorTransportActions& transport() { return m_transport; }
    CutActions& cut() { return m_cut; }
    ClipOperationActions& clips() { return m_clips; }
    CompoundActions& compound() { return m_compound; }
    KeyboardActions& keyboard() { return m_keyboard; }
    TimelineActions& timeline() { return m_timeline; }
    MarkerActions& markers() { return m_markers; }
    ClipboardActions& clipboard() { return m_clipboard; }
    KeyframeActions& keyframes() { return m_keyframes; }
    ZoomActions& zooms() { return m_zooms; }
    PenShapeActions& pen() { return m_pen; }
    EditorMediaActions& media() { return m_media; }
    CropRouteActions& cropRoutes() { return m_cropRoutes; }
    CanvasBackgroundActions& canvasBackground() { return m_background; }
    TextCommitActions& textCommit() { return m_textCommit; }
    VoiceoverRecordActions& voiceover() { return m_voiceover; }
    // The gates' questions.
    const ClipOperationActions& clips() const { return m_clips; }
    const CompoundActions& compound() const { return m_compound; }
    const KeyboardActions& keyboard() const { return m_keyboard; }
    const PenShapeActions& pen() const { return m_pen; }
    const CropRouteActions& cropRoutes() const { return m_cropRoutes; }

private:
    EditorTransportActions m_transport;
    CutActions m_cut;
    ClipOperationActions m_clips;
    CompoundActions m_compound;
    KeyboardActions m_keyboard;
    TimelineActions m_timeline;
    MarkerActions m_markers;
    ClipboardActions m_clipboard;
    KeyframeActions m_keyframes;
    ZoomActions m_zooms;
    PenShapeActions m_pen;
    EditorMediaActions m_media;
    CropRouteActions m_cropRoutes;
    CanvasBackgroundActions m_background;
    TextCommitActions m_textCommit;
    VoiceoverRecordActions m_voiceover;
};

} // namespace velotrine
