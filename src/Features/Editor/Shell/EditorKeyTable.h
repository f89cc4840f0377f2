#pragma once

#include "Core/Models/LayerKeyframe.h"
#include "Features/Editor/Shell/EditorState.h"

#include <QList>
#include <Qt>

#include <optional>

namespace velotrine {

struct EditorActionEntry;
enum class EditorActionID;

// One key press as the editor sees it. Command is Ctrl, Option is Alt and Control is Meta;
// Delete is Key_Backspace and forward delete Key_Delete.
struct EditorKeyPress {
    int key = 0;
    Qt::KeyboardModifiers modifiers;
    bool isAutoRepeat = false;
};

// What the key table reads of the editor when a key arrives.
struct EditorKeyContext {
    // The typing gate: false while a text field of the editor is being edited.
    bool shortcutsActive = true;
    bool pointerOverCanvas = false;
    std::optional<double> zoomLaneHoverSeconds; // set while the pointer is over the zoom lane
    CanvasEditTool canvasTool = CanvasEditTool::select;
    EditorEditSurface editSurface = EditorEditSurface::timeline;
    bool hasCanvasNudgeableSelection = false;
    bool hasMovableTimelineSelection = false;
};

// The action a key asks for. `passOn` leaves the key to whoever is next.
struct EditorKeyCommand {
    enum class Kind {
        passOn,
        setPlayAreaIn,
        setPlayAreaOut,
        // handleEscapeShortcut, then, when that did not use the key, the pen's cancel.
        escape,
        swapClipOrder, // amount: the direction
        jumpToMarker, // amount: the direction
        nudgeCanvas, // amount: dx in normalised canvas units
        nudgeTimelineSelection, // amount: seconds
        nudgePlayhead, // amount: seconds
        linkClips,
        unlinkClips,
        addRangeMarker,
        addMarker,
        addZoomAtHover, // amount: the hovered time
        addZoomAtPlayhead, // pauses first
        selectRotateTool,
        reverseSelected,
        selectSelectTool,
        freezeFrame,
        split,
        deleteBeforePlayhead,
        deleteAfterPlayhead,
        finishPenStroke,
        // deleteSelectedPathPoint, else trim or delete the selection; always handled.
        deleteBackward,
        deleteForward,
        selectAll,
    };

    Kind kind = Kind::passOn;
    double amount = 0;

    bool operator==(const EditorKeyCommand&) const = default;
};

// The editor's key table: which action a key press asks for in a context, or pass on. The keys
// of the verbs the action table lists are that table's entries' keys, each with the modifiers
// its row tolerates; `table` is the editor's action table unless a caller gives another. Pure.
EditorKeyCommand resolveEditorKey(const EditorKeyPress& press, const EditorKeyContext& context);
EditorKeyCommand resolveEditorKey(
    const EditorKeyPress& press, const EditorKeyContext& context, const QList<EditorActionEntry>& table);

// The entry of the action table whose verb the command runs; none for the canvas tools, whose
// letters belong to the pointer over the canvas.
std::optional<EditorActionID> editorKeyEntry(const EditorKeyCommand& command);

// Whether the chord is exactly a key of an entry the playback hot keys deliver (Escape among
// them): those reach the editor through the hot keys, which have run it before the view sees it.
bool isEditorHotkeyChord(const EditorKeyPress& press, const QList<EditorActionEntry>& table);

// Whether the editor view takes the press ahead of the menu items' shortcuts: the key table
// asks for something, the chord is no hot key's, and it is not exactly the menu key of an entry
// the key table does not run for it (Ctrl+Left is "Go to Start" although Left nudges). Pure.
bool editorViewClaimsKey(
    const EditorKeyPress& press, const EditorKeyContext& context, const QList<EditorActionEntry>& table);

// The arrow steps.
inline constexpr double kCanvasNudgeStep = 0.005;
inline constexpr double kCanvasNudgeShiftStep = 0.02;
inline constexpr double kTimelineNudgeStep = 1.0 / 30.0;
inline constexpr double kTimelineNudgeShiftStep = 1.0;

} // namespace velotrine
