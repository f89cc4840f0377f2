#pragma once

#include "App/EditorCommandBridge.h"

#include <QKeySequence>
#include <QList>
#include <QString>

namespace velotrine {

class EditorController;

// Every verb the editor offers its menus, by id. One entry per menu item: "Pause (K)" is its
// own entry although it runs the bridge's stopPlayback.
enum class EditorActionID {
    togglePlayback,
    stopPlayback,
    stepBackward,
    stepForward,
    pauseOnK,
    jumpStart,
    jumpEnd,
    toggleLoop,
    split,
    deleteSelection,
    rippleDelete,
    deleteBeforePlayhead,
    deleteAfterPlayhead,
    magnetGaps,
    nudgeSelectionBackward,
    nudgeSelectionForward,
    swapSelectionEarlier,
    swapSelectionLater,
    addZoomAtPlayhead,
    beginPlaceZoom,
    addMarkerAtPlayhead,
    addRangeMarkerFromPlayArea,
    jumpToPreviousMarker,
    jumpToNextMarker,
    freezeFrame,
    extractAudio,
    reverseClips,
    flipHorizontal,
    flipVertical,
    zoomIn,
    zoomOut,
    copySelection,
    pasteClipboard,
    duplicateSelection,
    groupSelection,
    ungroupSelection,
    linkSelection,
    unlinkSelection,
    exportProject,
    toggleVoiceoverRecord,
    // The editor's own keys: no menu item and no bridge field.
    setPlayAreaIn,
    setPlayAreaOut,
    stepOutOfModes,
    finishPenStroke,
    selectAll,
};

// When a menu item of an entry is enabled, read from the record of the editor in front.
enum class EditorActionGate {
    always,
    shortcutsActive, // not while the user types
    timelineSelection, // and something of the timeline is selected
    clipboard,
    groupable,
    ungroupable,
    linkable,
    unlinkable,
    flippable,
};

// Who delivers an entry's keys. The menu item binds them only on the menu path; the others
// are the editor's own handlers, and the menu item shows no key.
enum class EditorKeyPath {
    menu, // the menu item's shortcut; the editor view takes the key first where its table claims it
    hotkeys, // the application-wide playback keys, ahead of any view
    editorView, // the editor view's key handlers only
};

// One entry of the editor's action table: the menus, the keys they bind, the menu bridge and
// the keyboard-shortcuts sheet all read it, so none of them can disagree with another.
struct EditorActionEntry {
    using Member = EditorCommandBridge::Action EditorCommandBridge::*;

    EditorActionID id;
    QString title; // the menu item's text
    QList<QKeySequence> shortcuts; // the Linux keys; the first is the one the sheet shows
    QString help; // the tooltip; empty: none
    EditorActionGate gate = EditorActionGate::always;
    Member member = nullptr; // the bridge field the menu item calls; none: the entry has no menu item
    // What the entry does, on the editor it was published by. Main thread.
    void (*run)(EditorController&) = nullptr;
    EditorKeyPath keyPath = EditorKeyPath::menu;
};

namespace EditorActionCatalog {

// Every entry, in the order of EditorActionID; built once.
const QList<EditorActionEntry>& entries();
const EditorActionEntry& entry(EditorActionID id);

// The entry's keys as its menu item binds them: none off the menu path.
QList<QKeySequence> menuShortcuts(const EditorActionEntry& entry);

// Whether a menu shows the entry; the editor's own keys (the play area's in and out, Escape,
// Return, select all) have no item.
bool hasMenuItem(const EditorActionEntry& entry);

// Whether the entry's menu item is enabled for the record (none: no editor in front, every
// item enabled and doing nothing).
bool isEnabled(EditorActionGate gate, const EditorCommandBridge& record);

// A key in the sheet's form: "Ctrl+Shift+←", "Shift+Delete" for Shift+Backspace, "−" for minus.
QString sheetText(const QKeySequence& key);

} // namespace EditorActionCatalog

} // namespace velotrine
