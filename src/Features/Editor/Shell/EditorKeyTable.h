#pragma once

#include "Features/EditorSession/EditorState.h"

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

// What the key table reads of the editor when a key arrives; what an entry then does with the
// state (the arrows' canvas or timeline nudge, Z over the zoom lane) is the entry's own.
struct EditorKeyContext {
    // The typing gate: false while a text field of the editor is being edited.
    bool shortcutsActive = true;
    bool pointerOverCanvas = false;
    CanvasEditTool canvasTool = CanvasEditTool::select;
};

// The editor's key table: the entry of the action table a key press runs in a context, or none
// to leave the key to whoever is next. The keys are the entries' keys, each with the modifiers
// its row tolerates; `table` is the editor's action table unless a caller gives another. Pure.
std::optional<EditorActionID> resolveEditorKey(const EditorKeyPress& press, const EditorKeyContext& context);
std::optional<EditorActionID> resolveEditorKey(
    const EditorKeyPress& press, const EditorKeyContext& context, const QList<EditorActionEntry>& table);

// Whether the chord is exactly a key of an entry the playback hot keys deliver (Escape among
// them): those reach the editor through the hot keys, which have run it before the view sees it.
bool isEditorHotkeyChord(const EditorKeyPress& press, const QList<EditorActionEntry>& table);

// Whether the editor view takes the press ahead of the menu items' shortcuts: the key table
// asks for something, the chord is no hot key's, and it is not exactly the key of a menu item
// (Ctrl+Left is "Go to Start" although Left nudges; B is "Split All at Playhead"'s own), unless
// that item's entry runs otherwise from a key (Left, Delete, Z). Pure.
bool editorViewClaimsKey(
    const EditorKeyPress& press, const EditorKeyContext& context, const QList<EditorActionEntry>& table);

// The arrow steps.
inline constexpr double kCanvasNudgeStep = 0.005;
inline constexpr double kCanvasNudgeShiftStep = 0.02;
inline constexpr double kTimelineNudgeStep = 1.0 / 30.0;
inline constexpr double kTimelineNudgeShiftStep = 1.0;

} // namespace velotrine
