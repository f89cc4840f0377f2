#include "Features/Editor/Shell/EditorCanvasCallbacks.h"

#include "App/AppState.h"
#include "Core/Commands/SetCanvasCommand.h"
#include "Core/Commands/SetKeyDisplayCommand.h"
#include "Core/EditorSettingsStore.h"
#include "Features/Editor/Actions/EditorVerbs.h"
#include "Features/Editor/Preview/PreviewPlayerInputs.h"
#include "Features/Editor/Shell/EditorController.h"

namespace velotrine {

namespace {

// Long enough to read a sentence.
constexpr double kCanvasNoticeSeconds = 5;

const TimelineClip* canvasCallbackClip(const EditorController& controller, const QUuid& id)
{
    const std::optional<VelotrineProject>& project = controller.app().currentProject();
    if (!project)
        return nullptr;
    for (const TimelineClip& clip : project->timeline.clips)
        if (clip.id == id)
            return &clip;
    return nullptr;
}

// What a click on a layer clears besides the clips: zoom blocks, the transition, the key
// display, keyframes and the path point (bookmarks and key chips stay).
void clearOtherCanvasSelections(EditorState& s)
{
    s.selection.clearZooms();
    s.selection.selectTransition(std::nullopt);
    s.selection.selectKeyDisplay(false);
    s.selection.selectKeyframes({});
    s.selectedPathPointIndex.reset();
}

void enterCanvasSurface(EditorController& controller)
{
    controller.mutate([](EditorState& s) { s.editSurface = EditorEditSurface::canvas; });
    controller.endCanvasTextEditing();
}

void commitCanvasClip(EditorController& controller, const TimelineClip& before, const TimelineClip& after)
{
    AppState& app = controller.app();
    if (after.kind == ClipKind::caption && app.editorSettings().captionStyleAppliesToAll()) {
        // The set of captions is edited from the clip as the project holds it.
        if (const std::optional<VelotrineProject>& project = app.currentProject()) {
            VelotrineProject restored = *project;
            for (TimelineClip& clip : restored.timeline.clips)
                if (clip.id == before.id) {
                    clip = before;
                    app.setProjectOutsideHistory(std::move(restored));
                    break;
                }
        }
        controller.verbs().textCommit().commitTextClipEdit(before, after);
        return;
    }
    app.finishLiveClipEdit(before, after);
}

void commitCanvasSettings(EditorController& controller, const CanvasSettings& after)
{
    AppState& app = controller.app();
    if (app.liveEditKey() == LiveEditKey::canvas()) {
        app.applyLive(after);
        app.finishLiveEdit();
    }
    // A commit with no live step before it (or one whose steps were interrupted) still
    // records the final value.
    if (const std::optional<VelotrineProject>& project = app.currentProject(); project && !(project->canvas == after))
        app.perform(std::make_shared<SetCanvasCommand>(after, project->canvas));
}

void commitKeyDisplaySettings(EditorController& controller, const KeyDisplaySettings& after)
{
    AppState& app = controller.app();
    if (app.liveEditKey() == LiveEditKey::keyDisplay()) {
        app.applyLive(after);
        app.finishLiveEdit();
    }
    if (const std::optional<VelotrineProject>& project = app.currentProject();
        project && !(project->keyDisplay == after))
        app.perform(std::make_shared<SetKeyDisplayCommand>(after, project->keyDisplay));
}

void dropFilesOnCanvas(EditorController& controller, const QStringList& paths, double x, double y)
{
    const double playhead = controller.state().playhead;
    AppState& app = controller.app();
    if (!app.currentPackageURL()) {
        app.setErrorMessage(QStringLiteral("Open a project before importing media"));
        return;
    }
    controller.verbs().media().importMediaFromFinder(paths, true, std::nullopt, std::nullopt, playhead, x, y);
}

} // namespace

namespace EditorCanvasCallbacks {

bool isInOpenScope(const EditorController& controller, const QUuid& clipID)
{
    const std::optional<QUuid> room = controller.state().editingCompoundID();
    if (!room)
        return true;
    const TimelineClip* clip = canvasCallbackClip(controller, clipID);
    return clip && clip->parentID == room;
}

void backgroundTap(EditorController& controller)
{
    const EditorState& state = controller.state();
    if (state.addingZoom || state.canvasTool == CanvasEditTool::pen || state.canvasTool == CanvasEditTool::blur)
        return;
    controller.endCanvasTextEditing();
    controller.mutate([](EditorState& s) { s.selectedPathPointIndex.reset(); });
    controller.clearTimelineSelection();
}

void selectClip(EditorController& controller, const QUuid& clipID)
{
    if (!isInOpenScope(controller, clipID))
        return;
    enterCanvasSurface(controller);
    controller.mutate([clipID](EditorState& s) {
        s.selection.selectClips({ clipID }, clipID);
        clearOtherCanvasSelections(s);
    });
}

void selectClips(EditorController& controller, const QSet<QUuid>& clipIDs)
{
    QSet<QUuid> kept;
    for (const QUuid& id : clipIDs)
        if (isInOpenScope(controller, id))
            kept.insert(id);
    if (kept.isEmpty())
        return;
    enterCanvasSurface(controller);
    controller.mutate([&kept](EditorState& s) {
        s.selection.selectClips(kept, *kept.cbegin());
        clearOtherCanvasSelections(s);
    });
}

void toggleClip(EditorController& controller, const QUuid& clipID)
{
    if (!isInOpenScope(controller, clipID))
        return;
    enterCanvasSurface(controller);
    controller.mutate([clipID](EditorState& s) {
        s.selection.toggleClip(clipID);
        clearOtherCanvasSelections(s);
    });
}

void selectKeyDisplay(EditorController& controller)
{
    QSet<QUuid> chips;
    if (const std::optional<VelotrineProject>& project = controller.app().currentProject()) {
        QList<TimelineClip> mainPicture;
        for (const TimelineClip& clip : project->timeline.clips)
            if (clip.isPrimaryMainPicture())
                mainPicture.append(clip);
        for (const InteractionTrack::MappedKeyChip& chip : project->interactions.mappedKeyChips(mainPicture))
            chips.insert(chip.id);
    }
    controller.mutate([&chips](EditorState& s) {
        const std::optional<QUuid> focus = chips.isEmpty() ? std::nullopt : std::optional<QUuid>(*chips.cbegin());
        s.selection.selectKeyEvents(chips, focus, !chips.isEmpty());
        s.selection.clearClips();
        s.selection.clearZooms();
        s.selection.selectTransition(std::nullopt);
    });
}

void fill(PreviewPlayerInputs& inputs, EditorController& controller)
{
    EditorController* ec = &controller;
    inputs.onAddZoomAt = [ec](double x, double y) {
        ec->mutate([](EditorState& s) { s.addingZoom = false; });
        ec->verbs().zooms().addZoom(ec->state().playhead, x, y);
    };
    inputs.onBackgroundTap = [ec] { backgroundTap(*ec); };
    inputs.onSelectClip = [ec](const QUuid& id) { selectClip(*ec, id); };
    inputs.onSelectClips = [ec](const QSet<QUuid>& ids) { selectClips(*ec, ids); };
    inputs.onToggleClip = [ec](const QUuid& id) { toggleClip(*ec, id); };
    inputs.onGroupSelection = [ec] { ec->verbs().compound().groupSelectedLayers(); };
    inputs.canGroupSelection = [ec] { return ec->verbs().compound().canGroupSelectedLayers(); };
    inputs.onUngroupSelection = [ec] { ec->verbs().compound().ungroupSelectedLayers(); };
    inputs.canUngroupSelection = [ec] { return ec->verbs().compound().canUngroupSelectedLayers(); };
    inputs.onOpenCompound = [ec](const QUuid& id) { ec->verbs().transport().openCompound(id); };
    // No onLiveClip: the canvas shows the dragged pose itself until the commit.
    inputs.onCommitClip
        = [ec](const TimelineClip& after, const TimelineClip& before) { commitCanvasClip(*ec, before, after); };
    inputs.onCanvasFlipHorizontal
        = [ec](const QUuid& id) { ec->verbs().clips().flipClips(LayerFlipAxis::horizontal, { id }); };
    inputs.onCanvasFlipVertical
        = [ec](const QUuid& id) { ec->verbs().clips().flipClips(LayerFlipAxis::vertical, { id }); };
    inputs.onDeleteCanvasSelection = [ec] { ec->verbs().cut().deleteSelected(); };
    inputs.onSelectKeyDisplay = [ec] { selectKeyDisplay(*ec); };
    inputs.onLiveKeyDisplay = [ec](const KeyDisplaySettings& settings) { ec->app().applyLive(settings); };
    inputs.onCommitKeyDisplay
        = [ec](const KeyDisplaySettings& after, const KeyDisplaySettings&) { commitKeyDisplaySettings(*ec, after); };
    inputs.onLiveCanvas = [ec](const CanvasSettings& canvas) { ec->app().applyLive(canvas); };
    inputs.onCommitCanvas
        = [ec](const CanvasSettings& after, const CanvasSettings&) { commitCanvasSettings(*ec, after); };
    inputs.onNotice = [ec](const QString& text) { ec->app().showTransientNotice(text, kCanvasNoticeSeconds); };

    CanvasRotateAutoEngageHandlers rotate;
    rotate.onHover = [ec](bool hovering) { ec->handleRotateHandleHover(hovering); };
    rotate.onDragEnd = [ec] { ec->handleRotateHandleHover(false); };
    inputs.rotateAutoEngage = rotate;

    inputs.onPenFinish = [ec] { ec->verbs().pen().finishPenStroke(false); };
    inputs.onPenClose = [ec] { ec->verbs().pen().finishPenStroke(true); };
    inputs.onPenCancel = [ec] {
        ec->mutate([](EditorState& s) {
            s.penDraftPoints.clear();
            s.canvasTool = CanvasEditTool::select;
        });
    };
    inputs.onDropMediaAtCanvas
        = [ec](const QList<QUuid>& ids, double x, double y) { ec->verbs().media().placeMediaOnCanvas(ids, x, y); };
    inputs.onDropFilesAtCanvas
        = [ec](const QStringList& paths, double x, double y) { dropFilesOnCanvas(*ec, paths, x, y); };
}

} // namespace EditorCanvasCallbacks

} // namespace velotrine
