#pragma once

#include <QKeySequence>
#include <QList>
#include <QString>

namespace velotrine {

// Every verb of the editor, by id. One entry per menu item: "Pause (K)" is its own entry
// although it runs what "Stop" runs.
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
    // The captions panel's verbs: no menu item, no keys.
    addCaptionAtPlayhead,
    // Opened by panels' buttons (the media bin's, the captions panel's): no menu item, no key.
    generateVoiceover,
    // The editor's own keys: no menu item.
    setPlayAreaIn,
    setPlayAreaOut,
    stepOutOfModes,
    finishPenStroke,
    selectAll,
    // The canvas tools' letters, the pointer's while it is over the canvas.
    selectRotateTool,
    selectSelectTool,
};

// When the window's action of an entry is enabled, read from its editor.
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

// Whether a menu shows the entry.
enum class EditorActionPlacement {
    menu,
    keysOnly, // the editor's own keys (the play area's in and out, Escape, Return, select all, the tools)
    panels, // run by panels' buttons only
};

// The menus that show an entry's action. The main menu gives each item the entry's title and
// help; the others word some items their own way (EditorActionEntry::wordings).
enum class EditorActionMenu {
    main,
    clipContext, // a clip block's context menu
    zoomBlockContext, // a zoom block's context menu
    zoomLaneContext, // the empty zoom lane's context menu
    keyChipContext, // a key chip's context menu
    toolbarZoom, // the timeline toolbar's zoom pull-down
    toolbarBookmarks, // the timeline toolbar's bookmark pull-down
};

// An entry's item in one menu, worded otherwise than in the main menu.
struct EditorActionWording {
    EditorActionMenu menu = EditorActionMenu::main;
    QString title;
    // Empty: the entry's help. A "%1" takes the entry's first key as tooltips show it.
    QString help;
};

// Where a run of an entry comes from, and what an entry may read of it: a key's run knows its
// key and the modifiers held (Shift takes the long nudge, Delete trims after the playhead).
struct EditorActionTrigger {
    enum class Source {
        action, // the window's QAction: a menu item, a toolbar button, a context menu item
        key, // the editor's key table or its hot keys
        panel, // a panel's typed request by id
    };

    Source source = Source::action;
    int key = 0; // the key of a key's run
    Qt::KeyboardModifiers modifiers;
    // Cleared by an entry that had nothing to do, so a key passes on (Escape outside any mode).
    bool used = true;

    bool fromKey() const { return source == Source::key; }
};

// One entry of the editor's action table: the window's QActions (and through them the menus,
// toolbars and context menus), the key table, the hot keys and the keyboard-shortcuts sheet
// all read it, so none of them can disagree with another. What the entry does is its run, the
// only code that does the verb: the editor installs the runs into its window's actions
// (EditorActionExecutor), so this table needs nothing of the panels above it. A new entry takes
// its run in the editor's table of runs (Features/Editor/Actions/EditorActionRuns.cpp).
struct EditorActionEntry {
    EditorActionID id;
    QString title; // the menu item's text
    QList<QKeySequence> shortcuts; // the Linux keys; the first is the one the sheet shows
    QString help; // the tooltip; empty: none
    EditorActionGate gate = EditorActionGate::always;
    EditorKeyPath keyPath = EditorKeyPath::menu;
    EditorActionPlacement placement = EditorActionPlacement::menu;
    // Whether a key's run differs from the menu item's (the arrows' canvas or playhead nudge, Z
    // over the zoom lane, Delete's trims): the editor view then takes even the menu item's own
    // chord. Every other menu key has one binding, its action's shortcut.
    bool runReadsKey = false;
    // The title while the verb is under way (playing, recording a voiceover); empty: the title.
    QString activeTitle;
    // The menus that word the item their own way; every other menu shows `title` and `help`.
    QList<EditorActionWording> wordings;
};

namespace EditorActionCatalog {

// Every entry, in the order of EditorActionID; built once.
const QList<EditorActionEntry>& entries();
const EditorActionEntry& entry(EditorActionID id);

// The entry's keys as its menu item binds them: none off the menu path.
QList<QKeySequence> menuShortcuts(const EditorActionEntry& entry);

// Whether a menu shows the entry; the editor's own keys have no item.
bool hasMenuItem(const EditorActionEntry& entry);

// The entry's item as `menu` words it: its wording there, else its own title and help.
QString title(const EditorActionEntry& entry, EditorActionMenu menu);
QString help(const EditorActionEntry& entry, EditorActionMenu menu);

// The entry's first key as tooltips show it on this desktop ("Shift+Backspace"); empty: none.
QString tooltipKey(const EditorActionEntry& entry);

// A key in the sheet's form: "Ctrl+Shift+←", "Shift+Delete" for Shift+Backspace, "−" for minus.
QString sheetText(const QKeySequence& key);

} // namespace EditorActionCatalog

} // namespace velotrine
