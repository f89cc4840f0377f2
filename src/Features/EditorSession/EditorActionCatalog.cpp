#include "Features/EditorSession/EditorActionCatalog.h"

#include <QCoreApplication>

namespace velotrine::EditorActionCatalog {

namespace {

using ID = EditorActionID;
using Gate = EditorActionGate;
using Path = EditorKeyPath;
using Place = EditorActionPlacement;
using Menu = EditorActionMenu;

QString catalogTitle(const char* text) { return QCoreApplication::translate("EditorActionCatalog", text); }

QList<QKeySequence> catalogKeys(std::initializer_list<QKeySequence> sequences)
{
    return QList<QKeySequence>(sequences);
}

QList<EditorActionEntry> buildEntries()
{
    const QString nudgeHelp = catalogTitle(
        "When clips or zooms are selected: move %1 by one frame. Shift = one second. Otherwise moves the playhead.");
    return {
        { ID::togglePlayback, catalogTitle("Play"), catalogKeys({ QKeyCombination(Qt::Key_Space) }), {}, Gate::always,
            Path::hotkeys, Place::menu, false, catalogTitle("Pause") },
        { ID::stopPlayback, catalogTitle("Stop"), catalogKeys({ QKeyCombination(Qt::ControlModifier, Qt::Key_Period) }),
            {}, Gate::shortcutsActive },
        { ID::stepBackward, catalogTitle("Step Backward 1s"), catalogKeys({ QKeyCombination(Qt::Key_J) }), {},
            Gate::shortcutsActive },
        { ID::stepForward, catalogTitle("Step Forward 1s"), catalogKeys({ QKeyCombination(Qt::Key_L) }), {},
            Gate::shortcutsActive },
        { ID::pauseOnK, catalogTitle("Pause (K)"), catalogKeys({ QKeyCombination(Qt::Key_K) }), {},
            Gate::shortcutsActive, Path::hotkeys },
        { ID::jumpStart, catalogTitle("Go to Start"),
            catalogKeys({ QKeyCombination(Qt::ControlModifier, Qt::Key_Left) }), {}, Gate::always },
        { ID::jumpEnd, catalogTitle("Go to End"), catalogKeys({ QKeyCombination(Qt::ControlModifier, Qt::Key_Right) }),
            {}, Gate::always },
        { ID::toggleLoop, catalogTitle("Loop Playback"),
            catalogKeys({ QKeyCombination(Qt::ControlModifier, Qt::Key_L) }), {}, Gate::shortcutsActive },
        // A clip's menu splits that clip alone.
        { ID::split, catalogTitle("Split All at Playhead"), catalogKeys({ QKeyCombination(Qt::Key_B) }), {},
            Gate::shortcutsActive, Path::menu, Place::menu, false, {},
            { { Menu::clipContext, catalogTitle("Split at Playhead") } } },
        { ID::deleteSelection, catalogTitle("Delete Selection"),
            catalogKeys({ QKeyCombination(Qt::Key_Backspace), QKeyCombination(Qt::Key_Delete) }), {},
            Gate::shortcutsActive, Path::menu, Place::menu, true, {},
            { { Menu::clipContext, catalogTitle("Delete") }, { Menu::zoomBlockContext, catalogTitle("Delete Zoom") },
                { Menu::keyChipContext, catalogTitle("Delete Shortcut") } } },
        { ID::rippleDelete, catalogTitle("Ripple Delete"),
            catalogKeys({ QKeyCombination(Qt::ShiftModifier, Qt::Key_Backspace),
                QKeyCombination(Qt::ShiftModifier, Qt::Key_Delete) }),
            catalogTitle("Always closes gaps on the selected clip’s track"), Gate::shortcutsActive, Path::menu,
            Place::menu, false, {},
            { { Menu::clipContext, catalogTitle("Ripple Delete"),
                catalogTitle("Always closes gaps on this track (%1)") } } },
        { ID::deleteBeforePlayhead, catalogTitle("Trim Before Playhead (selection or all)"),
            catalogKeys({ QKeyCombination(Qt::Key_Q) }), {}, Gate::shortcutsActive },
        { ID::deleteAfterPlayhead, catalogTitle("Trim After Playhead (selection or all)"),
            catalogKeys({ QKeyCombination(Qt::Key_W) }), {}, Gate::shortcutsActive },
        { ID::magnetGaps, catalogTitle("Remove Gaps on Selection"),
            catalogKeys({ QKeyCombination(Qt::ControlModifier, Qt::Key_M) }),
            catalogTitle("Close empty gaps on the selected layer. With nothing selected, packs the main timeline."),
            Gate::shortcutsActive },
        { ID::nudgeSelectionBackward, catalogTitle("Nudge Selection Earlier"),
            catalogKeys({ QKeyCombination(Qt::Key_Left) }), nudgeHelp.arg(catalogTitle("earlier")),
            Gate::timelineSelection, Path::menu, Place::menu, true },
        { ID::nudgeSelectionForward, catalogTitle("Nudge Selection Later"),
            catalogKeys({ QKeyCombination(Qt::Key_Right) }), nudgeHelp.arg(catalogTitle("later")),
            Gate::timelineSelection, Path::menu, Place::menu, true },
        { ID::swapSelectionEarlier, catalogTitle("Swap with Previous Clip"),
            catalogKeys({ QKeyCombination(Qt::ControlModifier | Qt::ShiftModifier, Qt::Key_Left) }),
            catalogTitle("Swap the selected clip with the previous clip on the same lane"), Gate::timelineSelection },
        { ID::swapSelectionLater, catalogTitle("Swap with Next Clip"),
            catalogKeys({ QKeyCombination(Qt::ControlModifier | Qt::ShiftModifier, Qt::Key_Right) }),
            catalogTitle("Swap the selected clip with the next clip on the same lane"), Gate::timelineSelection },
        { ID::addZoomAtPlayhead, catalogTitle("Add Zoom at Playhead"), catalogKeys({ QKeyCombination(Qt::Key_Z) }), {},
            Gate::shortcutsActive, Path::menu, Place::menu, true, {},
            { { Menu::toolbarZoom, catalogTitle("Add at playhead") } } },
        { ID::beginPlaceZoom, catalogTitle("Place Zoom on Preview…"),
            catalogKeys({ QKeyCombination(Qt::ShiftModifier, Qt::Key_Z) }), {}, Gate::shortcutsActive, Path::menu,
            Place::menu, false, {},
            { { Menu::clipContext, catalogTitle("Click preview to aim zoom…") },
                { Menu::zoomBlockContext, catalogTitle("Click preview to aim zoom…") },
                { Menu::zoomLaneContext, catalogTitle("Click preview to aim zoom…") },
                { Menu::toolbarZoom, catalogTitle("Click preview to aim…") } } },
        { ID::addMarkerAtPlayhead, catalogTitle("Add Bookmark at Playhead"),
            catalogKeys({ QKeyCombination(Qt::Key_M) }), {}, Gate::shortcutsActive, Path::menu, Place::menu, false, {},
            { { Menu::toolbarBookmarks, catalogTitle("Bookmark at playhead") } } },
        { ID::addRangeMarkerFromPlayArea, catalogTitle("Bookmark Play Area"),
            catalogKeys({ QKeyCombination(Qt::ShiftModifier, Qt::Key_M) }), {}, Gate::shortcutsActive, Path::menu,
            Place::menu, false, {}, { { Menu::toolbarBookmarks, catalogTitle("Bookmark play area (range)") } } },
        { ID::jumpToPreviousMarker, catalogTitle("Previous Bookmark"),
            catalogKeys({ QKeyCombination(Qt::AltModifier, Qt::Key_Left) }), {}, Gate::shortcutsActive, Path::menu,
            Place::menu, false, {}, { { Menu::toolbarBookmarks, catalogTitle("Previous bookmark") } } },
        { ID::jumpToNextMarker, catalogTitle("Next Bookmark"),
            catalogKeys({ QKeyCombination(Qt::AltModifier, Qt::Key_Right) }), {}, Gate::shortcutsActive, Path::menu,
            Place::menu, false, {}, { { Menu::toolbarBookmarks, catalogTitle("Next bookmark") } } },
        { ID::freezeFrame, catalogTitle("Freeze Frame"), catalogKeys({ QKeyCombination(Qt::Key_F) }), {},
            Gate::shortcutsActive },
        { ID::extractAudio, catalogTitle("Extract Audio from Video"),
            catalogKeys({ QKeyCombination(Qt::ControlModifier | Qt::AltModifier, Qt::Key_E) }),
            catalogTitle("Extract embedded audio from the selected video into an audio clip"), Gate::shortcutsActive,
            Path::menu, Place::menu, false, {}, { { Menu::clipContext, catalogTitle("Extract Audio") } } },
        { ID::reverseClips, catalogTitle("Reverse Clip"), catalogKeys({ QKeyCombination(Qt::Key_R) }), {},
            Gate::shortcutsActive, Path::editorView },
        { ID::flipHorizontal, catalogTitle("Flip Horizontal"),
            catalogKeys({ QKeyCombination(Qt::ShiftModifier, Qt::Key_H) }), {}, Gate::flippable },
        { ID::flipVertical, catalogTitle("Flip Vertical"),
            catalogKeys({ QKeyCombination(Qt::ShiftModifier, Qt::Key_V) }), {}, Gate::flippable },
        { ID::zoomIn, catalogTitle("Zoom In"), catalogKeys({ QKeyCombination(Qt::Key_Equal) }), {},
            Gate::shortcutsActive },
        { ID::zoomOut, catalogTitle("Zoom Out"), catalogKeys({ QKeyCombination(Qt::Key_Minus) }), {},
            Gate::shortcutsActive },
        { ID::copySelection, catalogTitle("Copy"), catalogKeys({ QKeyCombination(Qt::ControlModifier, Qt::Key_C) }), {},
            Gate::timelineSelection, Path::hotkeys },
        { ID::pasteClipboard, catalogTitle("Paste"), catalogKeys({ QKeyCombination(Qt::ControlModifier, Qt::Key_V) }),
            {}, Gate::clipboard, Path::hotkeys },
        { ID::duplicateSelection, catalogTitle("Duplicate"),
            catalogKeys({ QKeyCombination(Qt::ControlModifier, Qt::Key_D) }), {}, Gate::timelineSelection,
            Path::hotkeys },
        { ID::groupSelection, catalogTitle("Compound Layers"),
            catalogKeys({ QKeyCombination(Qt::ControlModifier, Qt::Key_G) }), {}, Gate::groupable },
        { ID::ungroupSelection, catalogTitle("Uncompound"),
            catalogKeys({ QKeyCombination(Qt::ControlModifier | Qt::ShiftModifier, Qt::Key_G) }), {},
            Gate::ungroupable },
        // Ctrl+Alt+L locks the screen on many desktops.
        { ID::linkSelection, catalogTitle("Link Clips"),
            catalogKeys({ QKeyCombination(Qt::ControlModifier | Qt::ShiftModifier, Qt::Key_L) }),
            catalogTitle("Link selection so clips move and delete together"), Gate::linkable },
        { ID::unlinkSelection, catalogTitle("Unlink Clips"),
            catalogKeys({ QKeyCombination(Qt::ControlModifier | Qt::AltModifier | Qt::ShiftModifier, Qt::Key_L) }), {},
            Gate::unlinkable },
        { ID::exportProject, catalogTitle("Export…"), catalogKeys({ QKeyCombination(Qt::ControlModifier, Qt::Key_E) }),
            {}, Gate::always },
        { ID::toggleVoiceoverRecord, catalogTitle("Record Voiceover"),
            catalogKeys({ QKeyCombination(Qt::ControlModifier | Qt::AltModifier, Qt::Key_R) }),
            catalogTitle("Record narration onto the Mic track at the playhead"), Gate::always, Path::menu, Place::menu,
            false, catalogTitle("Stop Voiceover") },
        { ID::addCaptionAtPlayhead, catalogTitle("Add Caption at Playhead"), {}, {}, Gate::always, Path::menu,
            Place::panels },
        { ID::generateVoiceover, catalogTitle("Generate Voiceover"), {},
            catalogTitle("Generate narration with system voices or ElevenLabs and place it on the Mic track"),
            Gate::always, Path::menu, Place::panels },
        // The editor's own keys, which no menu shows.
        { ID::setPlayAreaIn, catalogTitle("Set Play Area Start"), catalogKeys({ QKeyCombination(Qt::Key_I) }), {},
            Gate::shortcutsActive, Path::editorView, Place::keysOnly },
        { ID::setPlayAreaOut, catalogTitle("Set Play Area End"), catalogKeys({ QKeyCombination(Qt::Key_O) }), {},
            Gate::shortcutsActive, Path::editorView, Place::keysOnly },
        { ID::stepOutOfModes, catalogTitle("Exit tool / Cancel"), catalogKeys({ QKeyCombination(Qt::Key_Escape) }), {},
            Gate::always, Path::hotkeys, Place::keysOnly },
        { ID::finishPenStroke, catalogTitle("Finish Path"),
            catalogKeys({ QKeyCombination(Qt::Key_Return), QKeyCombination(Qt::Key_Enter) }), {}, Gate::shortcutsActive,
            Path::editorView, Place::keysOnly },
        { ID::selectAll, catalogTitle("Select All"), catalogKeys({ QKeyCombination(Qt::ControlModifier, Qt::Key_A) }),
            {}, Gate::shortcutsActive, Path::editorView, Place::keysOnly },
        { ID::selectRotateTool, catalogTitle("Rotate Tool"), catalogKeys({ QKeyCombination(Qt::Key_R) }), {},
            Gate::shortcutsActive, Path::editorView, Place::keysOnly },
        { ID::selectSelectTool, catalogTitle("Select Tool"), catalogKeys({ QKeyCombination(Qt::Key_V) }), {},
            Gate::shortcutsActive, Path::editorView, Place::keysOnly },
    };
}

} // namespace

const QList<EditorActionEntry>& entries()
{
    static const QList<EditorActionEntry> all = [] {
        QList<EditorActionEntry> built = buildEntries();
        for (qsizetype index = 0; index < built.size(); ++index)
            Q_ASSERT(int(built.at(index).id) == index);
        return built;
    }();
    return all;
}

const EditorActionEntry& entry(EditorActionID id) { return entries().at(int(id)); }

QList<QKeySequence> menuShortcuts(const EditorActionEntry& entry)
{
    return entry.keyPath == EditorKeyPath::menu ? entry.shortcuts : QList<QKeySequence> {};
}

bool hasMenuItem(const EditorActionEntry& entry) { return entry.placement == Place::menu; }

namespace {

const EditorActionWording* wordingIn(const EditorActionEntry& entry, EditorActionMenu menu)
{
    for (const EditorActionWording& wording : entry.wordings)
        if (wording.menu == menu)
            return &wording;
    return nullptr;
}

} // namespace

QString title(const EditorActionEntry& entry, EditorActionMenu menu)
{
    const EditorActionWording* wording = wordingIn(entry, menu);
    return wording ? wording->title : entry.title;
}

QString help(const EditorActionEntry& entry, EditorActionMenu menu)
{
    const EditorActionWording* wording = wordingIn(entry, menu);
    if (!wording || wording->help.isEmpty())
        return entry.help;
    return wording->help.contains(QStringLiteral("%1")) ? wording->help.arg(tooltipKey(entry)) : wording->help;
}

QString tooltipKey(const EditorActionEntry& entry)
{
    return entry.shortcuts.isEmpty() ? QString() : entry.shortcuts.first().toString(QKeySequence::NativeText);
}

QString sheetText(const QKeySequence& key)
{
    QString text = key.toString(QKeySequence::PortableText);
    text.replace(QStringLiteral("Left"), QStringLiteral("←")).replace(QStringLiteral("Right"), QStringLiteral("→"));
    text.replace(QStringLiteral("Backspace"), QStringLiteral("Delete"));
    if (text.endsWith(QStringLiteral("Del")))
        text += QStringLiteral("ete");
    if (text.endsWith(u'-'))
        text = text.chopped(1) + QStringLiteral("−");
    return text;
}

} // namespace velotrine::EditorActionCatalog
