#include "Features/Editor/Shell/EditorKeyTable.h"

#include "Features/EditorSession/EditorActionCatalog.h"

namespace velotrine {

namespace {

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

// The rows whose key is an entry's verb, in the order they are asked. Ctrl+Shift and Alt pick
// the arrow's meaning before the nudge, which takes any modifier; unlink before link.
std::optional<ID> resolveTableKey(
    const EditorKeyPress& press, const EditorKeyContext& context, const QList<EditorActionEntry>& table)
{
    constexpr Qt::KeyboardModifiers command = Qt::ControlModifier;
    constexpr Qt::KeyboardModifiers notPlain = Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier;
    const auto is = [&](ID id, Qt::KeyboardModifiers notWith, qsizetype index = 0) {
        return pressMatchesEntryKey(press, table, id, notWith, index);
    };
    // Ctrl+Alt+L locks the screen on many desktops: linking is Ctrl+Shift+L.
    struct Row {
        ID id;
        Qt::KeyboardModifiers notWith;
        qsizetype keyIndex = 0;
    };
    const Row rows[] = {
        { ID::swapSelectionEarlier, {} },
        { ID::swapSelectionLater, {} },
        { ID::jumpToPreviousMarker, {} },
        { ID::jumpToNextMarker, {} },
        { ID::nudgeSelectionBackward, {} },
        { ID::nudgeSelectionForward, {} },
        { ID::unlinkSelection, {} },
        { ID::linkSelection, Qt::AltModifier },
        { ID::addRangeMarkerFromPlayArea, command | Qt::MetaModifier },
        { ID::addMarkerAtPlayhead, notPlain },
        { ID::addZoomAtPlayhead, notPlain },
        { ID::freezeFrame, notPlain },
        { ID::split, command },
        { ID::deleteBeforePlayhead, notPlain },
        { ID::deleteAfterPlayhead, notPlain },
        { ID::deleteSelection, {}, 0 },
        { ID::deleteSelection, {}, 1 },
    };
    for (const Row& row : rows)
        if (is(row.id, row.notWith, row.keyIndex))
            return row.id;
    if (!context.pointerOverCanvas && is(ID::reverseClips, notPlain))
        return ID::reverseClips;
    return std::nullopt;
}

} // namespace

std::optional<EditorActionID> resolveEditorKey(const EditorKeyPress& press, const EditorKeyContext& context)
{
    return resolveEditorKey(press, context, EditorActionCatalog::entries());
}

std::optional<EditorActionID> resolveEditorKey(
    const EditorKeyPress& press, const EditorKeyContext& context, const QList<EditorActionEntry>& table)
{
    if (!context.shortcutsActive)
        return std::nullopt;
    constexpr Qt::KeyboardModifiers notPlain = Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier;
    const auto is = [&](ID id, Qt::KeyboardModifiers notWith, qsizetype index = 0) {
        return pressMatchesEntryKey(press, table, id, notWith, index);
    };

    // The editor's own keys, which no menu item carries.
    if (is(ID::setPlayAreaIn, notPlain))
        return ID::setPlayAreaIn;
    if (is(ID::setPlayAreaOut, notPlain))
        return ID::setPlayAreaOut;
    if (is(ID::stepOutOfModes, {}))
        return ID::stepOutOfModes;
    // The canvas tools keep their letters: they are the pointer's, not a verb's.
    if (context.pointerOverCanvas) {
        if (is(ID::selectRotateTool, notPlain))
            return ID::selectRotateTool;
        if (is(ID::selectSelectTool, notPlain))
            return ID::selectSelectTool;
    }
    if (context.canvasTool == CanvasEditTool::pen && (is(ID::finishPenStroke, {}, 0) || is(ID::finishPenStroke, {}, 1)))
        return ID::finishPenStroke;
    // Key down only: a held Ctrl+A selects once.
    if (is(ID::selectAll, {}))
        return press.isAutoRepeat ? std::nullopt : std::optional<ID>(ID::selectAll);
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
    const std::optional<ID> runs = resolveEditorKey(press, context, table);
    if (!runs)
        return false;
    if (isEditorHotkeyChord(press, table))
        return false;
    const QKeyCombination chord(press.modifiers & kEditorKeyChordModifiers, Qt::Key(press.key));
    for (const EditorActionEntry& entry : table) {
        if (entry.keyPath != EditorKeyPath::menu || (entry.id == runs && entry.runReadsKey))
            continue;
        for (const QKeySequence& key : entry.shortcuts)
            if (!key.isEmpty() && key[0] == chord)
                return false; // the menu item's, of this verb or another
    }
    return true;
}

} // namespace velotrine
