#include "Features/Editor/Shell/EditorKeyTable.h"

#include "Features/Editor/Actions/EditorActionCatalog.h"

namespace velotrine {

namespace {

using Kind = EditorKeyCommand::Kind;
using ID = EditorActionID;

constexpr Qt::KeyboardModifiers kEditorKeyChordModifiers
    = Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier;

// The press against the entry's key number `index`: the same key, every modifier the key holds,
// and none of `notWith` beyond those. A letter's key is the same in either case.
bool pressMatchesEntryKey(const EditorKeyPress& press, const QList<EditorActionEntry>& table, ID id,
    Qt::KeyboardModifiers notWith, qsizetype index = 0)
{
    const QList<QKeySequence>& keys = table.at(int(id)).shortcuts;
    if (keys.size() <= index || keys.at(index).isEmpty())
        return false;
    const QKeyCombination key = keys.at(index)[0];
    const Qt::KeyboardModifiers held = press.modifiers & kEditorKeyChordModifiers;
    const Qt::KeyboardModifiers needed = key.keyboardModifiers();
    return press.key == int(key.key()) && (held & needed) == needed && !(held & notWith & ~needed);
}

EditorKeyCommand arrowCommand(int direction, bool shift, const EditorKeyContext& context)
{
    if (context.editSurface == EditorEditSurface::canvas && context.hasCanvasNudgeableSelection)
        return { Kind::nudgeCanvas, direction * (shift ? kCanvasNudgeShiftStep : kCanvasNudgeStep) };
    const double seconds = direction * (shift ? kTimelineNudgeShiftStep : kTimelineNudgeStep);
    if (context.hasMovableTimelineSelection)
        return { Kind::nudgeTimelineSelection, seconds };
    return { Kind::nudgePlayhead, seconds };
}

// The rows whose key is an entry's, in the order they are asked. Ctrl+Shift and Alt pick the
// arrow's meaning before the nudge, which takes any modifier; unlink before link.
EditorKeyCommand resolveTableKey(
    const EditorKeyPress& press, const EditorKeyContext& context, const QList<EditorActionEntry>& table)
{
    constexpr Qt::KeyboardModifiers command = Qt::ControlModifier;
    constexpr Qt::KeyboardModifiers notPlain = Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier;
    const bool shift = press.modifiers.testFlag(Qt::ShiftModifier);
    const auto is = [&](ID id, Qt::KeyboardModifiers notWith, qsizetype index = 0) {
        return pressMatchesEntryKey(press, table, id, notWith, index);
    };

    if (is(ID::swapSelectionEarlier, {}))
        return { Kind::swapClipOrder, -1 };
    if (is(ID::swapSelectionLater, {}))
        return { Kind::swapClipOrder, +1 };
    if (is(ID::jumpToPreviousMarker, {}))
        return { Kind::jumpToMarker, -1 };
    if (is(ID::jumpToNextMarker, {}))
        return { Kind::jumpToMarker, +1 };
    if (is(ID::nudgeSelectionBackward, {}))
        return arrowCommand(-1, shift, context);
    if (is(ID::nudgeSelectionForward, {}))
        return arrowCommand(+1, shift, context);
    // Ctrl+Alt+L locks the screen on many desktops: linking is Ctrl+Shift+L.
    if (is(ID::unlinkSelection, {}))
        return { Kind::unlinkClips };
    if (is(ID::linkSelection, Qt::AltModifier))
        return { Kind::linkClips };
    if (is(ID::addRangeMarkerFromPlayArea, command | Qt::MetaModifier))
        return { Kind::addRangeMarker };
    if (is(ID::addMarkerAtPlayhead, notPlain))
        return { Kind::addMarker };
    if (is(ID::addZoomAtPlayhead, notPlain)) {
        if (context.zoomLaneHoverSeconds)
            return { Kind::addZoomAtHover, *context.zoomLaneHoverSeconds };
        return { Kind::addZoomAtPlayhead };
    }
    if (is(ID::freezeFrame, notPlain))
        return { Kind::freezeFrame };
    if (is(ID::split, command))
        return { Kind::split };
    if (is(ID::deleteBeforePlayhead, notPlain))
        return { Kind::deleteBeforePlayhead };
    if (is(ID::deleteAfterPlayhead, notPlain))
        return { Kind::deleteAfterPlayhead };
    if (is(ID::deleteSelection, {}, 0))
        return { Kind::deleteBackward };
    if (is(ID::deleteSelection, {}, 1))
        return { Kind::deleteForward };
    if (!context.pointerOverCanvas && is(ID::reverseClips, notPlain))
        return { Kind::reverseSelected };
    return {};
}

} // namespace

std::optional<EditorActionID> editorKeyEntry(const EditorKeyCommand& command)
{
    const bool earlier = command.amount < 0;
    switch (command.kind) {
    case Kind::swapClipOrder:
        return earlier ? ID::swapSelectionEarlier : ID::swapSelectionLater;
    case Kind::jumpToMarker:
        return earlier ? ID::jumpToPreviousMarker : ID::jumpToNextMarker;
    case Kind::nudgeCanvas:
    case Kind::nudgeTimelineSelection:
    case Kind::nudgePlayhead:
        return earlier ? ID::nudgeSelectionBackward : ID::nudgeSelectionForward;
    case Kind::linkClips:
        return ID::linkSelection;
    case Kind::unlinkClips:
        return ID::unlinkSelection;
    case Kind::addRangeMarker:
        return ID::addRangeMarkerFromPlayArea;
    case Kind::addMarker:
        return ID::addMarkerAtPlayhead;
    case Kind::addZoomAtHover:
    case Kind::addZoomAtPlayhead:
        return ID::addZoomAtPlayhead;
    case Kind::reverseSelected:
        return ID::reverseClips;
    case Kind::freezeFrame:
        return ID::freezeFrame;
    case Kind::split:
        return ID::split;
    case Kind::deleteBeforePlayhead:
        return ID::deleteBeforePlayhead;
    case Kind::deleteAfterPlayhead:
        return ID::deleteAfterPlayhead;
    case Kind::deleteBackward:
    case Kind::deleteForward:
        return ID::deleteSelection;
    case Kind::setPlayAreaIn:
        return ID::setPlayAreaIn;
    case Kind::setPlayAreaOut:
        return ID::setPlayAreaOut;
    case Kind::escape:
        return ID::stepOutOfModes;
    case Kind::finishPenStroke:
        return ID::finishPenStroke;
    case Kind::selectAll:
        return ID::selectAll;
    default:
        return std::nullopt;
    }
}

EditorKeyCommand resolveEditorKey(const EditorKeyPress& press, const EditorKeyContext& context)
{
    return resolveEditorKey(press, context, EditorActionCatalog::entries());
}

EditorKeyCommand resolveEditorKey(
    const EditorKeyPress& press, const EditorKeyContext& context, const QList<EditorActionEntry>& table)
{
    if (!context.shortcutsActive)
        return {};
    constexpr Qt::KeyboardModifiers notPlain = Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier;
    const auto is = [&](ID id, Qt::KeyboardModifiers notWith, qsizetype index = 0) {
        return pressMatchesEntryKey(press, table, id, notWith, index);
    };

    // The editor's own keys, which no menu item carries.
    if (is(ID::setPlayAreaIn, notPlain))
        return { Kind::setPlayAreaIn };
    if (is(ID::setPlayAreaOut, notPlain))
        return { Kind::setPlayAreaOut };
    if (is(ID::stepOutOfModes, {}))
        return { Kind::escape };
    // The canvas tools keep their letters: they are the pointer's, not a verb's.
    if (context.pointerOverCanvas && !(press.modifiers & notPlain)) {
        if (press.key == Qt::Key_R)
            return { Kind::selectRotateTool };
        if (press.key == Qt::Key_V)
            return { Kind::selectSelectTool };
    }
    if (context.canvasTool == CanvasEditTool::pen && (is(ID::finishPenStroke, {}, 0) || is(ID::finishPenStroke, {}, 1)))
        return { Kind::finishPenStroke };
    // Key down only: a held Ctrl+A selects once.
    if (is(ID::selectAll, {}))
        return press.isAutoRepeat ? EditorKeyCommand {} : EditorKeyCommand { Kind::selectAll };
    return resolveTableKey(press, context, table);
}

bool isEditorHotkeyChord(const EditorKeyPress& press, const QList<EditorActionEntry>& table)
{
    const QKeyCombination chord(press.modifiers & kEditorKeyChordModifiers, Qt::Key(press.key));
    for (const EditorActionEntry& entry : table)
        if (entry.keyPath == EditorKeyPath::hotkeys)
            for (const QKeySequence& key : entry.shortcuts)
                if (!key.isEmpty() && key[0] == chord)
                    return true;
    return false;
}

bool editorViewClaimsKey(
    const EditorKeyPress& press, const EditorKeyContext& context, const QList<EditorActionEntry>& table)
{
    const EditorKeyCommand command = resolveEditorKey(press, context, table);
    if (command.kind == Kind::passOn)
        return false;
    if (isEditorHotkeyChord(press, table))
        return false;
    const std::optional<ID> runs = editorKeyEntry(command);
    const QKeyCombination chord(press.modifiers & kEditorKeyChordModifiers, Qt::Key(press.key));
    for (const EditorActionEntry& entry : table) {
        if (entry.keyPath != EditorKeyPath::menu || entry.id == runs)
            continue;
        for (const QKeySequence& key : entry.shortcuts)
            if (!key.isEmpty() && key[0] == chord)
                return false; // the menu item of another verb
    }
    return true;
}

} // namespace velotrine
