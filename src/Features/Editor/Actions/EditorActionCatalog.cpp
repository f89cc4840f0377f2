#include "Features/Editor/Actions/EditorActionCatalog.h"

#include "Features/Editor/Actions/EditorVerbs.h"
#include "Features/Editor/Shell/EditorController.h"
#include "Features/Editor/Shell/EditorKeyTable.h"

#include <QCoreApplication>

namespace velotrine::EditorActionCatalog {

namespace {

using ID = EditorActionID;
using Gate = EditorActionGate;
using Path = EditorKeyPath;
using Place = EditorActionPlacement;
using Trigger = EditorActionTrigger;

QString catalogTitle(const char* text) { return QCoreApplication::translate("EditorActionCatalog", text); }

QList<QKeySequence> catalogKeys(std::initializer_list<QKeySequence> sequences)
{
    return QList<QKeySequence>(sequences);
}

// A key over the zoom lane adds where the pointer is; otherwise the zoom goes in at the
// playhead, with the editor focused.
void addZoom(EditorController& controller, Trigger& trigger)
{
    if (trigger.fromKey())
        if (const std::optional<double> hover = controller.state().zoomLaneHoverSeconds) {
            controller.verbs().zooms().addZoom(*hover, std::nullopt, std::nullopt);
            return;
        }
    controller.mutate([](EditorState& state) {
        state.isPlaying = false;
        state.editorFocused = true;
    });
    emit controller.focusRequested();
    controller.verbs().zooms().addZoom(controller.state().playhead, std::nullopt, std::nullopt);
}

// The arrows: a key moves the canvas selection while the canvas is being edited, else the
// timeline selection, else the playhead, one step (Shift: a long one); the menu item moves
// the timeline selection one frame.
void nudge(EditorController& controller, Trigger& trigger, int direction)
{
    EditorVerbs& verbs = controller.verbs();
    if (!trigger.fromKey()) {
        verbs.keyboard().nudgeTimelineSelection(direction * kTimelineNudgeStep);
        return;
    }
    const bool shift = trigger.modifiers.testFlag(Qt::ShiftModifier);
    if (controller.state().editSurface == EditorEditSurface::canvas && verbs.keyboard().hasCanvasNudgeableSelection()) {
        verbs.keyboard().nudgeCanvasSelection(direction * (shift ? kCanvasNudgeShiftStep : kCanvasNudgeStep), 0);
        return;
    }
    const double seconds = direction * (shift ? kTimelineNudgeShiftStep : kTimelineNudgeStep);
    if (verbs.keyboard().hasMovableTimelineSelection())
        verbs.keyboard().nudgeTimelineSelection(seconds);
    else
        verbs.transport().nudgePlayhead(seconds);
}

// Delete and Backspace take a selected path point first; with nothing selected they trim after
// (Delete) or before (Backspace) the playhead. The menu item deletes the selection.
void deleteSelection(EditorController& controller, Trigger& trigger)
{
    CutActions& cut = controller.verbs().cut();
    if (trigger.fromKey()) {
        if (controller.verbs().pen().deleteSelectedPathPoint())
            return;
        if (controller.state().nothingSelectedForDelete()) {
            if (trigger.key == Qt::Key_Delete)
                cut.deleteAfterPlayhead();
            else
                cut.deleteBeforePlayhead();
            return;
        }
    }
    cut.deleteSelected();
}

void selectCanvasTool(EditorController& controller, CanvasEditTool tool)
{
    controller.mutate([tool](EditorState& state) {
        state.canvasTool = tool;
        state.rotateAutoEngaged = false;
        state.penDraftPoints.clear();
    });
}

QList<EditorActionEntry> buildEntries()
{
    const QString nudgeHelp = catalogTitle(
        "When clips or zooms are selected: move %1 by one frame. Shift = one second. Otherwise moves the playhead.");
    return {
        { ID::togglePlayback, catalogTitle("Play"), catalogKeys({ QKeyCombination(Qt::Key_Space) }), {}, Gate::always,
            [](EditorController& c, Trigger&) { c.verbs().transport().togglePlayback(); }, Path::hotkeys },
        { ID::stopPlayback, catalogTitle("Stop"), catalogKeys({ QKeyCombination(Qt::ControlModifier, Qt::Key_Period) }),
            {}, Gate::shortcutsActive,
            [](EditorController& c, Trigger&) { c.verbs().transport().pausePlaybackNow(); } },
        { ID::stepBackward, catalogTitle("Step Backward 1s"), catalogKeys({ QKeyCombination(Qt::Key_J) }), {},
            Gate::shortcutsActive, [](EditorController& c, Trigger&) { c.verbs().transport().nudgePlayhead(-1); } },
        { ID::stepForward, catalogTitle("Step Forward 1s"), catalogKeys({ QKeyCombination(Qt::Key_L) }), {},
            Gate::shortcutsActive, [](EditorController& c, Trigger&) { c.verbs().transport().nudgePlayhead(+1); } },
        { ID::pauseOnK, catalogTitle("Pause (K)"), catalogKeys({ QKeyCombination(Qt::Key_K) }), {},
            Gate::shortcutsActive, [](EditorController& c, Trigger&) { c.verbs().transport().pausePlaybackNow(); },
            Path::hotkeys },
        { ID::jumpStart, catalogTitle("Go to Start"),
            catalogKeys({ QKeyCombination(Qt::ControlModifier, Qt::Key_Left) }), {}, Gate::always,
            [](EditorController& c, Trigger&) { c.verbs().transport().jumpToPlaybackStart(); } },
        { ID::jumpEnd, catalogTitle("Go to End"), catalogKeys({ QKeyCombination(Qt::ControlModifier, Qt::Key_Right) }),
            {}, Gate::always, [](EditorController& c, Trigger&) { c.verbs().transport().jumpToPlaybackEnd(); } },
        { ID::toggleLoop, catalogTitle("Loop Playback"),
            catalogKeys({ QKeyCombination(Qt::ControlModifier, Qt::Key_L) }), {}, Gate::shortcutsActive,
            [](EditorController& c, Trigger&) { c.mutate([](EditorState& s) { s.playbackLoop = !s.playbackLoop; }); } },
        { ID::split, catalogTitle("Split All at Playhead"), catalogKeys({ QKeyCombination(Qt::Key_B) }), {},
            Gate::shortcutsActive, [](EditorController& c, Trigger&) { c.verbs().cut().splitSelected(); } },
        { ID::deleteSelection, catalogTitle("Delete Selection"),
            catalogKeys({ QKeyCombination(Qt::Key_Backspace), QKeyCombination(Qt::Key_Delete) }), {},
            Gate::shortcutsActive, &deleteSelection, Path::menu, Place::menu, true },
        { ID::rippleDelete, catalogTitle("Ripple Delete"),
            catalogKeys({ QKeyCombination(Qt::ShiftModifier, Qt::Key_Backspace),
                QKeyCombination(Qt::ShiftModifier, Qt::Key_Delete) }),
            catalogTitle("Always closes gaps on the selected clip’s track"), Gate::shortcutsActive,
            [](EditorController& c, Trigger&) { c.verbs().cut().rippleDeleteSelected(); } },
        { ID::deleteBeforePlayhead, catalogTitle("Trim Before Playhead (selection or all)"),
            catalogKeys({ QKeyCombination(Qt::Key_Q) }), {}, Gate::shortcutsActive,
            [](EditorController& c, Trigger&) { c.verbs().cut().deleteBeforePlayhead(); } },
        { ID::deleteAfterPlayhead, catalogTitle("Trim After Playhead (selection or all)"),
            catalogKeys({ QKeyCombination(Qt::Key_W) }), {}, Gate::shortcutsActive,
            [](EditorController& c, Trigger&) { c.verbs().cut().deleteAfterPlayhead(); } },
        { ID::magnetGaps, catalogTitle("Remove Gaps on Selection"),
            catalogKeys({ QKeyCombination(Qt::ControlModifier, Qt::Key_M) }),
            catalogTitle("Close empty gaps on the selected layer. With nothing selected, packs the main timeline."),
            Gate::shortcutsActive, [](EditorController& c, Trigger&) { c.verbs().cut().closeGapsNow(); } },
        { ID::nudgeSelectionBackward, catalogTitle("Nudge Selection Earlier"),
            catalogKeys({ QKeyCombination(Qt::Key_Left) }), nudgeHelp.arg(catalogTitle("earlier")),
            Gate::timelineSelection, [](EditorController& c, Trigger& t) { nudge(c, t, -1); }, Path::menu, Place::menu,
            true },
        { ID::nudgeSelectionForward, catalogTitle("Nudge Selection Later"),
            catalogKeys({ QKeyCombination(Qt::Key_Right) }), nudgeHelp.arg(catalogTitle("later")),
            Gate::timelineSelection, [](EditorController& c, Trigger& t) { nudge(c, t, +1); }, Path::menu, Place::menu,
            true },
        { ID::swapSelectionEarlier, catalogTitle("Swap with Previous Clip"),
            catalogKeys({ QKeyCombination(Qt::ControlModifier | Qt::ShiftModifier, Qt::Key_Left) }),
            catalogTitle("Swap the selected clip with the previous clip on the same lane"), Gate::timelineSelection,
            [](EditorController& c, Trigger&) { c.verbs().keyboard().swapSelectedClipOrder(-1); } },
        { ID::swapSelectionLater, catalogTitle("Swap with Next Clip"),
            catalogKeys({ QKeyCombination(Qt::ControlModifier | Qt::ShiftModifier, Qt::Key_Right) }),
            catalogTitle("Swap the selected clip with the next clip on the same lane"), Gate::timelineSelection,
            [](EditorController& c, Trigger&) { c.verbs().keyboard().swapSelectedClipOrder(+1); } },
        { ID::addZoomAtPlayhead, catalogTitle("Add Zoom at Playhead"), catalogKeys({ QKeyCombination(Qt::Key_Z) }), {},
            Gate::shortcutsActive, &addZoom, Path::menu, Place::menu, true },
        { ID::beginPlaceZoom, catalogTitle("Place Zoom on Preview…"),
            catalogKeys({ QKeyCombination(Qt::ShiftModifier, Qt::Key_Z) }), {}, Gate::shortcutsActive,
            [](EditorController& c, Trigger&) { c.mutate([](EditorState& s) { s.addingZoom = true; }); } },
        { ID::addMarkerAtPlayhead, catalogTitle("Add Bookmark at Playhead"),
            catalogKeys({ QKeyCombination(Qt::Key_M) }), {}, Gate::shortcutsActive,
            [](EditorController& c, Trigger&) { c.verbs().markers().addMarkerAtPlayhead(); } },
        { ID::addRangeMarkerFromPlayArea, catalogTitle("Bookmark Play Area"),
            catalogKeys({ QKeyCombination(Qt::ShiftModifier, Qt::Key_M) }), {}, Gate::shortcutsActive,
            [](EditorController& c, Trigger&) { c.verbs().markers().addRangeMarkerFromPlayArea(); } },
        { ID::jumpToPreviousMarker, catalogTitle("Previous Bookmark"),
            catalogKeys({ QKeyCombination(Qt::AltModifier, Qt::Key_Left) }), {}, Gate::shortcutsActive,
            [](EditorController& c, Trigger&) { c.verbs().markers().jumpToAdjacentMarker(-1); } },
        { ID::jumpToNextMarker, catalogTitle("Next Bookmark"),
            catalogKeys({ QKeyCombination(Qt::AltModifier, Qt::Key_Right) }), {}, Gate::shortcutsActive,
            [](EditorController& c, Trigger&) { c.verbs().markers().jumpToAdjacentMarker(+1); } },
        { ID::freezeFrame, catalogTitle("Freeze Frame"), catalogKeys({ QKeyCombination(Qt::Key_F) }), {},
            Gate::shortcutsActive, [](EditorController& c, Trigger&) { c.verbs().clips().freezeFrame(); } },
        { ID::extractAudio, catalogTitle("Extract Audio from Video"),
            catalogKeys({ QKeyCombination(Qt::ControlModifier | Qt::AltModifier, Qt::Key_E) }),
            catalogTitle("Extract embedded audio from the selected video into an audio clip"), Gate::shortcutsActive,
            [](EditorController& c, Trigger&) { c.verbs().clips().extractAudioFromSelectedVideo(true); } },
        { ID::reverseClips, catalogTitle("Reverse Clip"), catalogKeys({ QKeyCombination(Qt::Key_R) }), {},
            Gate::shortcutsActive, [](EditorController& c, Trigger&) { c.verbs().clips().reverseSelectedClips(); },
            Path::editorView },
        { ID::flipHorizontal, catalogTitle("Flip Horizontal"),
            catalogKeys({ QKeyCombination(Qt::ShiftModifier, Qt::Key_H) }), {}, Gate::flippable,
            [](EditorController& c, Trigger&) { c.verbs().clips().flipSelectedClips(LayerFlipAxis::horizontal); } },
        { ID::flipVertical, catalogTitle("Flip Vertical"),
            catalogKeys({ QKeyCombination(Qt::ShiftModifier, Qt::Key_V) }), {}, Gate::flippable,
            [](EditorController& c, Trigger&) { c.verbs().clips().flipSelectedClips(LayerFlipAxis::vertical); } },
        { ID::zoomIn, catalogTitle("Zoom In"), catalogKeys({ QKeyCombination(Qt::Key_Equal) }), {},
            Gate::shortcutsActive,
            [](EditorController& c, Trigger&) { c.verbs().zooms().zoomCanvasOrTimeline(true); } },
        { ID::zoomOut, catalogTitle("Zoom Out"), catalogKeys({ QKeyCombination(Qt::Key_Minus) }), {},
            Gate::shortcutsActive,
            [](EditorController& c, Trigger&) { c.verbs().zooms().zoomCanvasOrTimeline(false); } },
        { ID::copySelection, catalogTitle("Copy"), catalogKeys({ QKeyCombination(Qt::ControlModifier, Qt::Key_C) }), {},
            Gate::timelineSelection,
            [](EditorController& c, Trigger&) { c.verbs().clipboard().copyTimelineSelection(); }, Path::hotkeys },
        { ID::pasteClipboard, catalogTitle("Paste"), catalogKeys({ QKeyCombination(Qt::ControlModifier, Qt::Key_V) }),
            {}, Gate::clipboard, [](EditorController& c, Trigger&) { c.verbs().clipboard().pasteTimelineClipboard(); },
            Path::hotkeys },
        { ID::duplicateSelection, catalogTitle("Duplicate"),
            catalogKeys({ QKeyCombination(Qt::ControlModifier, Qt::Key_D) }), {}, Gate::timelineSelection,
            [](EditorController& c, Trigger&) { c.verbs().clipboard().duplicateTimelineSelection(); }, Path::hotkeys },
        { ID::groupSelection, catalogTitle("Compound Layers"),
            catalogKeys({ QKeyCombination(Qt::ControlModifier, Qt::Key_G) }), {}, Gate::groupable,
            [](EditorController& c, Trigger&) { c.verbs().compound().groupSelectedLayers(); } },
        { ID::ungroupSelection, catalogTitle("Uncompound"),
            catalogKeys({ QKeyCombination(Qt::ControlModifier | Qt::ShiftModifier, Qt::Key_G) }), {}, Gate::ungroupable,
            [](EditorController& c, Trigger&) { c.verbs().compound().ungroupSelectedLayers(); } },
        // Ctrl+Alt+L locks the screen on many desktops.
        { ID::linkSelection, catalogTitle("Link Clips"),
            catalogKeys({ QKeyCombination(Qt::ControlModifier | Qt::ShiftModifier, Qt::Key_L) }),
            catalogTitle("Link selection so clips move and delete together"), Gate::linkable,
            [](EditorController& c, Trigger&) { c.verbs().compound().linkSelectedClips(); } },
        { ID::unlinkSelection, catalogTitle("Unlink Clips"),
            catalogKeys({ QKeyCombination(Qt::ControlModifier | Qt::AltModifier | Qt::ShiftModifier, Qt::Key_L) }), {},
            Gate::unlinkable, [](EditorController& c, Trigger&) { c.verbs().compound().unlinkSelectedClips(); } },
        { ID::exportProject, catalogTitle("Export…"), catalogKeys({ QKeyCombination(Qt::ControlModifier, Qt::Key_E) }),
            {}, Gate::always, [](EditorController& c, Trigger&) { c.sheets().openExport(); } },
        { ID::toggleVoiceoverRecord, catalogTitle("Record Voiceover"),
            catalogKeys({ QKeyCombination(Qt::ControlModifier | Qt::AltModifier, Qt::Key_R) }),
            catalogTitle("Record narration onto the Mic track at the playhead"), Gate::always,
            [](EditorController& c, Trigger&) { c.verbs().voiceover().toggleVoiceoverRecord(); } },
        { ID::addCaptionAtPlayhead, catalogTitle("Add Caption at Playhead"), {}, {}, Gate::always,
            [](EditorController& c, Trigger&) {
                c.verbs().timeline().addTitleAtPlayhead(AddTextClipCommand::Role::subtitle);
            },
            Path::menu, Place::panels },
        { ID::generateVoiceover, catalogTitle("Generate Voiceover"), {},
            catalogTitle("Generate narration with system voices or ElevenLabs and place it on the Mic track"),
            Gate::always,
            [](EditorController& c, Trigger&) { c.mutate([](EditorState& s) { s.showGenerateVoiceover = true; }); },
            Path::menu, Place::panels },
        // The editor's own keys, which no menu shows.
        { ID::setPlayAreaIn, catalogTitle("Set Play Area Start"), catalogKeys({ QKeyCombination(Qt::Key_I) }), {},
            Gate::shortcutsActive, [](EditorController& c, Trigger&) { c.verbs().transport().setPlayAreaIn(); },
            Path::editorView, Place::keysOnly },
        { ID::setPlayAreaOut, catalogTitle("Set Play Area End"), catalogKeys({ QKeyCombination(Qt::Key_O) }), {},
            Gate::shortcutsActive, [](EditorController& c, Trigger&) { c.verbs().transport().setPlayAreaOut(); },
            Path::editorView, Place::keysOnly },
        { ID::stepOutOfModes, catalogTitle("Exit tool / Cancel"), catalogKeys({ QKeyCombination(Qt::Key_Escape) }), {},
            Gate::always, [](EditorController& c, Trigger& t) { t.used = c.keys().stepOutOfModes(); }, Path::hotkeys,
            Place::keysOnly },
        { ID::finishPenStroke, catalogTitle("Finish Path"),
            catalogKeys({ QKeyCombination(Qt::Key_Return), QKeyCombination(Qt::Key_Enter) }), {}, Gate::shortcutsActive,
            [](EditorController& c, Trigger&) { c.verbs().pen().finishPenStroke(false); }, Path::editorView,
            Place::keysOnly },
        { ID::selectAll, catalogTitle("Select All"), catalogKeys({ QKeyCombination(Qt::ControlModifier, Qt::Key_A) }),
            {}, Gate::shortcutsActive,
            [](EditorController& c, Trigger&) { c.verbs().keyboard().selectAllTimelineItems(); }, Path::editorView,
            Place::keysOnly },
        { ID::selectRotateTool, catalogTitle("Rotate Tool"), catalogKeys({ QKeyCombination(Qt::Key_R) }), {},
            Gate::shortcutsActive, [](EditorController& c, Trigger&) { selectCanvasTool(c, CanvasEditTool::rotate); },
            Path::editorView, Place::keysOnly },
        { ID::selectSelectTool, catalogTitle("Select Tool"), catalogKeys({ QKeyCombination(Qt::Key_V) }), {},
            Gate::shortcutsActive, [](EditorController& c, Trigger&) { selectCanvasTool(c, CanvasEditTool::select); },
            Path::editorView, Place::keysOnly },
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

bool isEnabled(EditorActionGate gate, const EditorController& editor)
{
    if (gate == Gate::always)
        return true;
    if (!editor.keys().editorShortcutsActive())
        return false;
    const EditorState& state = editor.state();
    const EditorVerbs& verbs = editor.verbs();
    switch (gate) {
    case Gate::always:
    case Gate::shortcutsActive:
        return true;
    case Gate::timelineSelection:
        return !state.selection.clipIDs().isEmpty() || !state.selection.zoomIDs().isEmpty()
            || !state.selection.markerIDs().isEmpty();
    case Gate::clipboard:
        return state.timelineClipboard
            && (!state.timelineClipboard->clips.isEmpty() || !state.timelineClipboard->zooms.isEmpty());
    case Gate::groupable:
        return verbs.compound().canGroupSelectedLayers();
    case Gate::ungroupable:
        return verbs.compound().canUngroupSelectedLayers();
    case Gate::linkable:
        return verbs.compound().canLinkSelectedClips();
    case Gate::unlinkable:
        return verbs.compound().canUnlinkSelectedClips();
    case Gate::flippable:
        return verbs.clips().canFlipSelectedLayers();
    }
    return true;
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
