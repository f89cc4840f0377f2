#include "Features/Editor/Actions/ClipboardActions.h"

#include "App/AppState.h"
#include "Core/Commands/PasteClipPropertiesCommand.h"
#include "Core/Commands/PasteTimelineItemsCommand.h"
#include "Core/Commands/TimelineClipboard.h"
#include "Features/Editor/Actions/EditorSelectionRules.h"
#include "Features/Editor/Shell/EditorController.h"

namespace velotrine {

namespace Rules = EditorSelectionRules;

namespace {

void pauseAndFocusForPaste(EditorController& controller)
{
    controller.mutate([](EditorState& s) {
        s.editorFocused = true;
        s.isPlaying = false;
    });
    emit controller.focusRequested();
}

} // namespace

ClipboardActions::ClipboardActions(EditorController& controller)
    : m_controller(controller)
{
}

void ClipboardActions::copyTimelineSelection()
{
    const std::optional<VelotrineProject>& project = m_controller.app().currentProject();
    if (!project)
        return;
    const EditorState& state = m_controller.state();
    TimelineClipboard copy = TimelineClipboard::copying(*project, state.selection.clipIDs(), state.selection.zoomIDs());
    if (copy.isEmpty())
        return;
    m_controller.mutate([&copy](EditorState& s) { s.timelineClipboard = std::move(copy); });
}

void ClipboardActions::pasteTimelineClipboard()
{
    const std::optional<TimelineClipboard>& clipboard = m_controller.state().timelineClipboard;
    if (!clipboard || clipboard->isEmpty())
        return;
    pauseAndFocusForPaste(m_controller);
    auto command = std::make_shared<PasteTimelineItemsCommand>(
        clipboard->clips, clipboard->zooms, PasteTimelineItemsCommand::Placement::stackOnTop());
    AppState& app = m_controller.app();
    app.perform(command);
    // From the command's lists whatever the outcome: a refused paste selects nothing.
    const QList<QUuid>& clips = command->addedClipIDs();
    const QList<QUuid>& zooms = command->addedZoomIDs();
    m_controller.mutate([&clips, &zooms](EditorState& s) {
        s.selection.selectClips(QSet<QUuid>(clips.cbegin(), clips.cend()),
            clips.isEmpty() ? std::nullopt : std::optional<QUuid>(clips.first()));
        s.selection.selectZooms(QSet<QUuid>(zooms.cbegin(), zooms.cend()),
            zooms.isEmpty() ? std::nullopt : std::optional<QUuid>(zooms.first()));
    });
}

void ClipboardActions::duplicateTimelineSelection()
{
    copyTimelineSelection();
    pasteTimelineClipboard();
}

void ClipboardActions::pasteClipProperties(ClipPropertyChannels channels, const std::optional<QList<QUuid>>& targetIDs)
{
    const EditorState& state = m_controller.state();
    if (!state.clipPropertiesClipboard || channels.isEmpty())
        return;
    AppState& app = m_controller.app();
    // Only a missing list falls back on the selection; an empty one goes to the focused clip.
    QList<QUuid> selected;
    if (!targetIDs) {
        if (app.currentProject())
            for (const TimelineClip* clip :
                Rules::clipsInOrder(state.selection.clipIDs(), app.currentProject()->timeline))
                selected.append(clip->id);
        // Selected ids that name no clip still go to the command, which says so.
        for (const QUuid& id : state.selection.clipIDs())
            if (!selected.contains(id))
                selected.append(id);
    }
    const QList<QUuid> targets = PasteClipPropertiesCommand::targets(
        targetIDs.value_or(QList<QUuid>()), selected, state.selection.focusedClipID());
    if (targets.isEmpty())
        return;
    pauseAndFocusForPaste(m_controller);
    const std::optional<VelotrineProject>& project = app.currentProject();
    const double width = project ? double(project->canvas.width) : 1920.0;
    const double height = project ? double(project->canvas.height) : 1080.0;
    app.perform(std::make_shared<PasteClipPropertiesCommand>(
        *m_controller.state().clipPropertiesClipboard, channels, targets, true, width, height));
}

} // namespace velotrine
