#include "Features/Editor/Actions/EditorActionCatalog.h"

#include "Features/Editor/Shell/EditorActions.h"
#include "Features/Editor/Shell/EditorController.h"
#include "Features/Editor/Shell/EditorKeyTable.h"

#include <QCoreApplication>

namespace velotrine::EditorActionCatalog {

namespace {

using Bridge = EditorCommandBridge;
using ID = EditorActionID;
using Gate = EditorActionGate;
using Path = EditorKeyPath;

QString catalogTitle(const char* text) { return QCoreApplication::translate("EditorActionCatalog", text); }

QList<QKeySequence> catalogKeys(std::initializer_list<QKeySequence> sequences)
{
    return QList<QKeySequence>(sequences);
}

EditorActions& actionsOf(EditorController& controller) { return controller.actions(); }

void pauseFocusAndAddZoom(EditorController& controller)
{
    controller.mutate([](EditorState& state) {
        state.isPlaying = false;
        state.editorFocused = true;
    });
    emit controller.focusRequested();
    actionsOf(controller).addZoom(controller.state().playhead, std::nullopt, std::nullopt);
}

QList<EditorActionEntry> buildEntries()
{
    const QString nudgeHelp = catalogTitle(
        "When clips or zooms are selected: move %1 by one frame. Shift = one second. Otherwise moves the playhead.");
    return {
        { ID::togglePlayback, catalogTitle("Play"), catalogKeys({ QKeyCombination(Qt::Key_Space) }), {}, Gate::always,
            &Bridge::togglePlayback, [](EditorController& c) { actionsOf(c).togglePlayback(); }, Path::hotkeys },
        { ID::stopPlayback, catalogTitle("Stop"), catalogKeys({ QKeyCombination(Qt::ControlModifier, Qt::Key_Period) }),
            {}, Gate::shortcutsActive, &Bridge::stopPlayback,
            [](EditorController& c) { actionsOf(c).pausePlaybackNow(); } },
        { ID::stepBackward, catalogTitle("Step Backward 1s"), catalogKeys({ QKeyCombination(Qt::Key_J) }), {},
            Gate::shortcutsActive, &Bridge::stepBackward, [](EditorController& c) { actionsOf(c).nudgePlayhead(-1); } },
        { ID::stepForward, catalogTitle("Step Forward 1s"), catalogKeys({ QKeyCombination(Qt::Key_L) }), {},
            Gate::shortcutsActive, &Bridge::stepForward, [](EditorController& c) { actionsOf(c).nudgePlayhead(+1); } },
        { ID::pauseOnK, catalogTitle("Pause (K)"), catalogKeys({ QKeyCombination(Qt::Key_K) }), {},
            Gate::shortcutsActive, &Bridge::stopPlayback, [](EditorController& c) { actionsOf(c).pausePlaybackNow(); },
            Path::hotkeys },
        { ID::jumpStart, catalogTitle("Go to Start"),
            catalogKeys({ QKeyCombination(Qt::ControlModifier, Qt::Key_Left) }), {}, Gate::always, &Bridge::jumpStart,
            [](EditorController& c) { actionsOf(c).jumpToPlaybackStart(); } },
        { ID::jumpEnd, catalogTitle("Go to End"), catalogKeys({ QKeyCombination(Qt::ControlModifier, Qt::Key_Right) }),
            {}, Gate::always, &Bridge::jumpEnd, [](EditorController& c) { actionsOf(c).jumpToPlaybackEnd(); } },
        { ID::toggleLoop, catalogTitle("Loop Playback"),
            catalogKeys({ QKeyCombination(Qt::ControlModifier, Qt::Key_L) }), {}, Gate::shortcutsActive,
            &Bridge::toggleLoop,
            [](EditorController& c) { c.mutate([](EditorState& s) { s.playbackLoop = !s.playbackLoop; }); } },
        { ID::split, catalogTitle("Split All at Playhead"), catalogKeys({ QKeyCombination(Qt::Key_B) }), {},
            Gate::shortcutsActive, &Bridge::split, [](EditorController& c) { actionsOf(c).splitSelected(); } },
        { ID::deleteSelection, catalogTitle("Delete Selection"),
            catalogKeys({ QKeyCombination(Qt::Key_Backspace), QKeyCombination(Qt::Key_Delete) }), {},
            Gate::shortcutsActive, &Bridge::deleteSelection,
            [](EditorController& c) { actionsOf(c).deleteSelected(); } },
        { ID::rippleDelete, catalogTitle("Ripple Delete"),
            catalogKeys({ QKeyCombination(Qt::ShiftModifier, Qt::Key_Backspace),
                QKeyCombination(Qt::ShiftModifier, Qt::Key_Delete) }),
            catalogTitle("Always closes gaps on the selected clip’s track"), Gate::shortcutsActive,
            &Bridge::rippleDelete, [](EditorController& c) { actionsOf(c).rippleDeleteSelected(); } },
        { ID::deleteBeforePlayhead, catalogTitle("Trim Before Playhead (selection or all)"),
            catalogKeys({ QKeyCombination(Qt::Key_Q) }), {}, Gate::shortcutsActive, &Bridge::deleteBeforePlayhead,
            [](EditorController& c) { actionsOf(c).deleteBeforePlayhead(); } },
        { ID::deleteAfterPlayhead, catalogTitle("Trim After Playhead (selection or all)"),
            catalogKeys({ QKeyCombination(Qt::Key_W) }), {}, Gate::shortcutsActive, &Bridge::deleteAfterPlayhead,
            [](EditorController& c) { actionsOf(c).deleteAfterPlayhead(); } },
        { ID::magnetGaps, catalogTitle("Remove Gaps on Selection"),
            catalogKeys({ QKeyCombination(Qt::ControlModifier, Qt::Key_M) }),
            catalogTitle("Close empty gaps on the selected layer. With nothing selected, packs the main timeline."),
            Gate::shortcutsActive, &Bridge::magnetGaps, [](EditorController& c) { actionsOf(c).closeGapsNow(); } },
        { ID::nudgeSelectionBackward, catalogTitle("Nudge Selection Earlier"),
            catalogKeys({ QKeyCombination(Qt::Key_Left) }), nudgeHelp.arg(catalogTitle("earlier")),
            Gate::timelineSelection, &Bridge::nudgeSelectionBackward,
            [](EditorController& c) { actionsOf(c).nudgeTimelineSelection(-kTimelineNudgeStep); } },
        { ID::nudgeSelectionForward, catalogTitle("Nudge Selection Later"),
            catalogKeys({ QKeyCombination(Qt::Key_Right) }), nudgeHelp.arg(catalogTitle("later")),
            Gate::timelineSelection, &Bridge::nudgeSelectionForward,
            [](EditorController& c) { actionsOf(c).nudgeTimelineSelection(kTimelineNudgeStep); } },
        { ID::swapSelectionEarlier, catalogTitle("Swap with Previous Clip"),
            catalogKeys({ QKeyCombination(Qt::ControlModifier | Qt::ShiftModifier, Qt::Key_Left) }),
            catalogTitle("Swap the selected clip with the previous clip on the same lane"), Gate::timelineSelection,
            &Bridge::swapSelectionEarlier, [](EditorController& c) { actionsOf(c).swapSelectedClipOrder(-1); } },
        { ID::swapSelectionLater, catalogTitle("Swap with Next Clip"),
            catalogKeys({ QKeyCombination(Qt::ControlModifier | Qt::ShiftModifier, Qt::Key_Right) }),
            catalogTitle("Swap the selected clip with the next clip on the same lane"), Gate::timelineSelection,
            &Bridge::swapSelectionLater, [](EditorController& c) { actionsOf(c).swapSelectedClipOrder(+1); } },
        { ID::addZoomAtPlayhead, catalogTitle("Add Zoom at Playhead"), catalogKeys({ QKeyCombination(Qt::Key_Z) }), {},
            Gate::shortcutsActive, &Bridge::addZoomAtPlayhead, &pauseFocusAndAddZoom },
        { ID::beginPlaceZoom, catalogTitle("Place Zoom on Preview…"),
            catalogKeys({ QKeyCombination(Qt::ShiftModifier, Qt::Key_Z) }), {}, Gate::shortcutsActive,
            &Bridge::beginPlaceZoom,
            [](EditorController& c) { c.mutate([](EditorState& s) { s.addingZoom = true; }); } },
        { ID::addMarkerAtPlayhead, catalogTitle("Add Bookmark at Playhead"),
            catalogKeys({ QKeyCombination(Qt::Key_M) }), {}, Gate::shortcutsActive, &Bridge::addMarkerAtPlayhead,
            [](EditorController& c) { actionsOf(c).addMarkerAtPlayhead(); } },
        { ID::addRangeMarkerFromPlayArea, catalogTitle("Bookmark Play Area"),
            catalogKeys({ QKeyCombination(Qt::ShiftModifier, Qt::Key_M) }), {}, Gate::shortcutsActive,
            &Bridge::addRangeMarkerFromPlayArea,
            [](EditorController& c) { actionsOf(c).addRangeMarkerFromPlayArea(); } },
        { ID::jumpToPreviousMarker, catalogTitle("Previous Bookmark"),
            catalogKeys({ QKeyCombination(Qt::AltModifier, Qt::Key_Left) }), {}, Gate::shortcutsActive,
            &Bridge::jumpToPreviousMarker, [](EditorController& c) { actionsOf(c).jumpToAdjacentMarker(-1); } },
        { ID::jumpToNextMarker, catalogTitle("Next Bookmark"),
            catalogKeys({ QKeyCombination(Qt::AltModifier, Qt::Key_Right) }), {}, Gate::shortcutsActive,
            &Bridge::jumpToNextMarker, [](EditorController& c) { actionsOf(c).jumpToAdjacentMarker(+1); } },
        { ID::freezeFrame, catalogTitle("Freeze Frame"), catalogKeys({ QKeyCombination(Qt::Key_F) }), {},
            Gate::shortcutsActive, &Bridge::freezeFrame, [](EditorController& c) { actionsOf(c).freezeFrame(); } },
        { ID::extractAudio, catalogTitle("Extract Audio from Video"),
            catalogKeys({ QKeyCombination(Qt::ControlModifier | Qt::AltModifier, Qt::Key_E) }),
            catalogTitle("Extract embedded audio from the selected video into an audio clip"), Gate::shortcutsActive,
            &Bridge::extractAudio, [](EditorController& c) { actionsOf(c).extractAudioFromSelectedVideo(true); } },
        { ID::reverseClips, catalogTitle("Reverse Clip"), catalogKeys({ QKeyCombination(Qt::Key_R) }), {},
            Gate::shortcutsActive, &Bridge::reverseClips,
            [](EditorController& c) { actionsOf(c).reverseSelectedClips(); }, Path::editorView },
        { ID::flipHorizontal, catalogTitle("Flip Horizontal"),
            catalogKeys({ QKeyCombination(Qt::ShiftModifier, Qt::Key_H) }), {}, Gate::flippable,
            &Bridge::flipHorizontal,
            [](EditorController& c) { actionsOf(c).flipSelectedClips(LayerFlipAxis::horizontal); } },
        { ID::flipVertical, catalogTitle("Flip Vertical"),
            catalogKeys({ QKeyCombination(Qt::ShiftModifier, Qt::Key_V) }), {}, Gate::flippable, &Bridge::flipVertical,
            [](EditorController& c) { actionsOf(c).flipSelectedClips(LayerFlipAxis::vertical); } },
        { ID::zoomIn, catalogTitle("Zoom In"), catalogKeys({ QKeyCombination(Qt::Key_Equal) }), {},
            Gate::shortcutsActive, &Bridge::zoomIn,
            [](EditorController& c) { actionsOf(c).zoomCanvasOrTimeline(true); } },
        { ID::zoomOut, catalogTitle("Zoom Out"), catalogKeys({ QKeyCombination(Qt::Key_Minus) }), {},
            Gate::shortcutsActive, &Bridge::zoomOut,
            [](EditorController& c) { actionsOf(c).zoomCanvasOrTimeline(false); } },
        { ID::copySelection, catalogTitle("Copy"), catalogKeys({ QKeyCombination(Qt::ControlModifier, Qt::Key_C) }), {},
            Gate::timelineSelection, &Bridge::copySelection,
            [](EditorController& c) { actionsOf(c).copyTimelineSelection(); }, Path::hotkeys },
        { ID::pasteClipboard, catalogTitle("Paste"), catalogKeys({ QKeyCombination(Qt::ControlModifier, Qt::Key_V) }),
            {}, Gate::clipboard, &Bridge::pasteClipboard,
            [](EditorController& c) { actionsOf(c).pasteTimelineClipboard(); }, Path::hotkeys },
        { ID::duplicateSelection, catalogTitle("Duplicate"),
            catalogKeys({ QKeyCombination(Qt::ControlModifier, Qt::Key_D) }), {}, Gate::timelineSelection,
            &Bridge::duplicateSelection, [](EditorController& c) { actionsOf(c).duplicateTimelineSelection(); },
            Path::hotkeys },
        { ID::groupSelection, catalogTitle("Compound Layers"),
            catalogKeys({ QKeyCombination(Qt::ControlModifier, Qt::Key_G) }), {}, Gate::groupable,
            &Bridge::groupSelection, [](EditorController& c) { actionsOf(c).groupSelectedLayers(); } },
        { ID::ungroupSelection, catalogTitle("Uncompound"),
            catalogKeys({ QKeyCombination(Qt::ControlModifier | Qt::ShiftModifier, Qt::Key_G) }), {}, Gate::ungroupable,
            &Bridge::ungroupSelection, [](EditorController& c) { actionsOf(c).ungroupSelectedLayers(); } },
        // Ctrl+Alt+L locks the screen on many desktops.
        { ID::linkSelection, catalogTitle("Link Clips"),
            catalogKeys({ QKeyCombination(Qt::ControlModifier | Qt::ShiftModifier, Qt::Key_L) }),
            catalogTitle("Link selection so clips move and delete together"), Gate::linkable, &Bridge::linkSelection,
            [](EditorController& c) { actionsOf(c).linkSelectedClips(); } },
        { ID::unlinkSelection, catalogTitle("Unlink Clips"),
            catalogKeys({ QKeyCombination(Qt::ControlModifier | Qt::AltModifier | Qt::ShiftModifier, Qt::Key_L) }), {},
            Gate::unlinkable, &Bridge::unlinkSelection,
            [](EditorController& c) { actionsOf(c).unlinkSelectedClips(); } },
        { ID::exportProject, catalogTitle("Export…"), catalogKeys({ QKeyCombination(Qt::ControlModifier, Qt::Key_E) }),
            {}, Gate::always, &Bridge::exportProject, [](EditorController& c) { c.openExport(); } },
        { ID::toggleVoiceoverRecord, catalogTitle("Record Voiceover"),
            catalogKeys({ QKeyCombination(Qt::ControlModifier | Qt::AltModifier, Qt::Key_R) }),
            catalogTitle("Record narration onto the Mic track at the playhead"), Gate::always,
            &Bridge::toggleVoiceoverRecord, [](EditorController& c) { actionsOf(c).toggleVoiceoverRecord(); } },
        // The editor's own keys, which no menu shows.
        { ID::setPlayAreaIn, catalogTitle("Set Play Area Start"), catalogKeys({ QKeyCombination(Qt::Key_I) }), {},
            Gate::shortcutsActive, nullptr, [](EditorController& c) { actionsOf(c).setPlayAreaIn(); },
            Path::editorView },
        { ID::setPlayAreaOut, catalogTitle("Set Play Area End"), catalogKeys({ QKeyCombination(Qt::Key_O) }), {},
            Gate::shortcutsActive, nullptr, [](EditorController& c) { actionsOf(c).setPlayAreaOut(); },
            Path::editorView },
        { ID::stepOutOfModes, catalogTitle("Exit tool / Cancel"), catalogKeys({ QKeyCombination(Qt::Key_Escape) }), {},
            Gate::always, nullptr, [](EditorController& c) { c.stepOutOfModes(); }, Path::hotkeys },
        { ID::finishPenStroke, catalogTitle("Finish Path"),
            catalogKeys({ QKeyCombination(Qt::Key_Return), QKeyCombination(Qt::Key_Enter) }), {}, Gate::shortcutsActive,
            nullptr, [](EditorController& c) { actionsOf(c).finishPenStroke(false); }, Path::editorView },
        { ID::selectAll, catalogTitle("Select All"), catalogKeys({ QKeyCombination(Qt::ControlModifier, Qt::Key_A) }),
            {}, Gate::shortcutsActive, nullptr, [](EditorController& c) { actionsOf(c).selectAllTimelineItems(); },
            Path::editorView },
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

bool hasMenuItem(const EditorActionEntry& entry) { return entry.member != nullptr; }

bool isEnabled(EditorActionGate gate, const EditorCommandBridge& record)
{
    if (gate == Gate::always)
        return true;
    if (!record.shortcutsEnabled)
        return false;
    switch (gate) {
    case Gate::always:
    case Gate::shortcutsActive:
        return true;
    case Gate::timelineSelection:
        return record.hasTimelineSelection;
    case Gate::clipboard:
        return record.canPaste;
    case Gate::groupable:
        return record.canGroupLayers;
    case Gate::ungroupable:
        return record.canUngroupLayers;
    case Gate::linkable:
        return record.canLinkClips;
    case Gate::unlinkable:
        return record.canUnlinkClips;
    case Gate::flippable:
        return record.canFlipLayers;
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
