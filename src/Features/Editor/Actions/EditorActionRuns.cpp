#include "Features/Editor/Actions/EditorActionRuns.h"

#include "Features/Editor/Actions/EditorVerbs.h"
#include "Features/Editor/Shell/EditorController.h"
#include "Features/Editor/Shell/EditorKeyTable.h"
#include "Platform/Capture/VoiceoverRecorder.h"

namespace velotrine {

namespace {

using ID = EditorActionID;
using Gate = EditorActionGate;
using Trigger = EditorActionTrigger;
using Run = void (*)(EditorController&, Trigger&);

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

struct EntryRun {
    ID id;
    Run run;
};

// One run per entry of the catalog, in its order.
QList<EntryRun> buildRuns()
{
    return {
        { ID::togglePlayback, [](EditorController& c, Trigger&) { c.verbs().transport().togglePlayback(); } },
        { ID::stopPlayback, [](EditorController& c, Trigger&) { c.verbs().transport().pausePlaybackNow(); } },
        { ID::stepBackward, [](EditorController& c, Trigger&) { c.verbs().transport().nudgePlayhead(-1); } },
        { ID::stepForward, [](EditorController& c, Trigger&) { c.verbs().transport().nudgePlayhead(+1); } },
        { ID::pauseOnK, [](EditorController& c, Trigger&) { c.verbs().transport().pausePlaybackNow(); } },
        { ID::jumpStart, [](EditorController& c, Trigger&) { c.verbs().transport().jumpToPlaybackStart(); } },
        { ID::jumpEnd, [](EditorController& c, Trigger&) { c.verbs().transport().jumpToPlaybackEnd(); } },
        { ID::toggleLoop,
            [](EditorController& c, Trigger&) { c.mutate([](EditorState& s) { s.playbackLoop = !s.playbackLoop; }); } },
        { ID::split, [](EditorController& c, Trigger&) { c.verbs().cut().splitSelected(); } },
        { ID::deleteSelection, &deleteSelection },
        { ID::rippleDelete, [](EditorController& c, Trigger&) { c.verbs().cut().rippleDeleteSelected(); } },
        { ID::deleteBeforePlayhead, [](EditorController& c, Trigger&) { c.verbs().cut().deleteBeforePlayhead(); } },
        { ID::deleteAfterPlayhead, [](EditorController& c, Trigger&) { c.verbs().cut().deleteAfterPlayhead(); } },
        { ID::magnetGaps, [](EditorController& c, Trigger&) { c.verbs().cut().closeGapsNow(); } },
        { ID::nudgeSelectionBackward, [](EditorController& c, Trigger& t) { nudge(c, t, -1); } },
        { ID::nudgeSelectionForward, [](EditorController& c, Trigger& t) { nudge(c, t, +1); } },
        { ID::swapSelectionEarlier,
            [](EditorController& c, Trigger&) { c.verbs().keyboard().swapSelectedClipOrder(-1); } },
        { ID::swapSelectionLater,
            [](EditorController& c, Trigger&) { c.verbs().keyboard().swapSelectedClipOrder(+1); } },
        { ID::addZoomAtPlayhead, &addZoom },
        { ID::beginPlaceZoom,
            [](EditorController& c, Trigger&) { c.mutate([](EditorState& s) { s.addingZoom = true; }); } },
        { ID::addMarkerAtPlayhead, [](EditorController& c, Trigger&) { c.verbs().markers().addMarkerAtPlayhead(); } },
        { ID::addRangeMarkerFromPlayArea,
            [](EditorController& c, Trigger&) { c.verbs().markers().addRangeMarkerFromPlayArea(); } },
        { ID::jumpToPreviousMarker,
            [](EditorController& c, Trigger&) { c.verbs().markers().jumpToAdjacentMarker(-1); } },
        { ID::jumpToNextMarker, [](EditorController& c, Trigger&) { c.verbs().markers().jumpToAdjacentMarker(+1); } },
        { ID::freezeFrame, [](EditorController& c, Trigger&) { c.verbs().clips().freezeFrame(); } },
        { ID::extractAudio,
            [](EditorController& c, Trigger&) { c.verbs().clips().extractAudioFromSelectedVideo(true); } },
        { ID::reverseClips, [](EditorController& c, Trigger&) { c.verbs().clips().reverseSelectedClips(); } },
        { ID::flipHorizontal,
            [](EditorController& c, Trigger&) { c.verbs().clips().flipSelectedClips(LayerFlipAxis::horizontal); } },
        { ID::flipVertical,
            [](EditorController& c, Trigger&) { c.verbs().clips().flipSelectedClips(LayerFlipAxis::vertical); } },
        { ID::zoomIn, [](EditorController& c, Trigger&) { c.verbs().zooms().zoomCanvasOrTimeline(true); } },
        { ID::zoomOut, [](EditorController& c, Trigger&) { c.verbs().zooms().zoomCanvasOrTimeline(false); } },
        { ID::copySelection, [](EditorController& c, Trigger&) { c.verbs().clipboard().copyTimelineSelection(); } },
        { ID::pasteClipboard, [](EditorController& c, Trigger&) { c.verbs().clipboard().pasteTimelineClipboard(); } },
        { ID::duplicateSelection,
            [](EditorController& c, Trigger&) { c.verbs().clipboard().duplicateTimelineSelection(); } },
        { ID::groupSelection, [](EditorController& c, Trigger&) { c.verbs().compound().groupSelectedLayers(); } },
        { ID::ungroupSelection, [](EditorController& c, Trigger&) { c.verbs().compound().ungroupSelectedLayers(); } },
        { ID::linkSelection, [](EditorController& c, Trigger&) { c.verbs().compound().linkSelectedClips(); } },
        { ID::unlinkSelection, [](EditorController& c, Trigger&) { c.verbs().compound().unlinkSelectedClips(); } },
        { ID::exportProject, [](EditorController& c, Trigger&) { c.sheets().openExport(); } },
        { ID::toggleVoiceoverRecord,
            [](EditorController& c, Trigger&) { c.verbs().voiceover().toggleVoiceoverRecord(); } },
        { ID::addCaptionAtPlayhead,
            [](EditorController& c, Trigger&) {
                c.verbs().timeline().addTitleAtPlayhead(AddTextClipCommand::Role::subtitle);
            } },
        { ID::generateVoiceover,
            [](EditorController& c, Trigger&) { c.mutate([](EditorState& s) { s.showGenerateVoiceover = true; }); } },
        { ID::setPlayAreaIn, [](EditorController& c, Trigger&) { c.verbs().transport().setPlayAreaIn(); } },
        { ID::setPlayAreaOut, [](EditorController& c, Trigger&) { c.verbs().transport().setPlayAreaOut(); } },
        { ID::stepOutOfModes, [](EditorController& c, Trigger& t) { t.used = c.keys().stepOutOfModes(); } },
        { ID::finishPenStroke, [](EditorController& c, Trigger&) { c.verbs().pen().finishPenStroke(false); } },
        { ID::selectAll, [](EditorController& c, Trigger&) { c.verbs().keyboard().selectAllTimelineItems(); } },
        { ID::selectRotateTool, [](EditorController& c, Trigger&) { selectCanvasTool(c, CanvasEditTool::rotate); } },
        { ID::selectSelectTool, [](EditorController& c, Trigger&) { selectCanvasTool(c, CanvasEditTool::select); } },
    };
}

Run runOf(ID id)
{
    static const QList<EntryRun> all = [] {
        QList<EntryRun> built = buildRuns();
        Q_ASSERT(built.size() == EditorActionCatalog::entries().size());
        for (qsizetype index = 0; index < built.size(); ++index)
            Q_ASSERT(int(built.at(index).id) == index && built.at(index).run);
        return built;
    }();
    return all.at(int(id)).run;
}

} // namespace

EditorActionRuns::EditorActionRuns(EditorController& editor)
    : m_editor(editor)
{
}

void EditorActionRuns::run(EditorActionID id, EditorActionTrigger& trigger) { runOf(id)(m_editor, trigger); }

bool EditorActionRuns::isOpen(EditorActionGate gate) const
{
    if (gate == Gate::always)
        return true;
    if (!m_editor.keys().editorShortcutsActive())
        return false;
    const EditorState& state = m_editor.state();
    const EditorVerbs& verbs = m_editor.verbs();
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

bool EditorActionRuns::isActive(EditorActionID id) const
{
    switch (id) {
    case ID::togglePlayback:
        return m_editor.state().isPlaying;
    case ID::toggleVoiceoverRecord:
        return m_editor.voiceoverRecorder().isRecording();
    default:
        return false;
    }
}

} // namespace velotrine
