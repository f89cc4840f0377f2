#pragma once

#include <QString>

namespace velotrine {

struct VelotrineProject;

// Which command class an object is, for callers that must tell commands apart beyond their
// name (the application state's post-processing). Every command class adds its own case.
enum class EditorCommandKind {
    magnetGaps,
    splitAllAtPlayhead,
    deleteClips,
    moveClips,
    linkClips,
    unlinkClips,
    swapClipOrder,
    swapClipBlockOrder,
    trimClip,
    batchTrimClips,
    setCanvas,
    addZoom,
    modifyZoom,
    removeZoom,
    generateSmartZoom,
    removeAllSmartZoom,
    deleteZooms,
    batchModifyZooms,
    setPlaybackSpeed,
    setVolume,
    setChangesPitch,
    setClipsMuted,
    setLaneHidden,
    setLaneLocked,
    setCursor,
    setKeyDisplay,
    setInteractionSounds,
    setCover,
    modifyClip,
    replaceClips,
    toggleClipReverse,
    toggleLayerFlip,
    addTransition,
    removeTransition,
    setWebcamLayout,
    reorderVisualTrack,
    reorderStackedLayer,
    applyCompositionLayout,
    addMarker,
    modifyMarker,
    deleteMarkers,
    importMedia,
    addClipsFromMedia,
    updateMediaMetadata,
    removeProjectMedia,
    moveProjectMedia,
    registerExtractedAudio,
    addTextClip,
    addShapeClip,
    groupClips,
    ungroupClips,
    useAsMask,
    shapeBoolean,
    applyCaptionClips,
    setTranscriptPath,
    deleteInteractionEvents,
    createFreezeFrame,
    rippleDeleteBeforePlayhead,
    rippleDeleteAfterPlayhead,
    pasteTimelineItems,
    pasteClipProperties,
};

// One undoable change of the open project. A command object is held by shared pointers (the
// caller that built it and, after a successful perform, the command stack) and carries its own
// undo state, so the same object is undone and redone; a redo executes it again, which
// overwrites the undo state of the earlier execution.
//
// The stack calls validate, then execute; undo reverses the last execution. All three run on
// the main thread on a copy of the project that the caller stores back only when the call
// succeeds. Failures are thrown as VelotrineError, commandValidation with a short message for
// the user. Commands find clips, zoom blocks, markers and media by id, never by position, and
// neither stamp the modification date nor log: the stack does that.
class EditorCommand {
public:
    virtual ~EditorCommand() = default;

    // The constant name of the command (or one of two or three, chosen by a field): it appears
    // in the log, and a name containing "Zoom" marks an edit of the zoom blocks.
    virtual QString name() const = 0;
    virtual EditorCommandKind kind() const = 0;

    // Throws when the command cannot be applied to the project; changes nothing.
    virtual void validate(const VelotrineProject& project) const = 0;
    // Applies the command in place and records what undo needs.
    virtual void execute(VelotrineProject& project) = 0;
    // Reverses the last execution from the recorded state.
    virtual void undo(VelotrineProject& project) = 0;

protected:
    EditorCommand() = default;
    EditorCommand(const EditorCommand&) = delete;
    EditorCommand& operator=(const EditorCommand&) = delete;
};

} // namespace velotrine
