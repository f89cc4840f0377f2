#include "Features/Editor/Inspector/InspectorInputsBuilder.h"

#include "App/AppState.h"
#include "App/LiveEditKey.h"
#include "Core/EditorSettingsStore.h"
#include "Features/Editor/Actions/EditorVerbs.h"
#include "Features/Editor/Inspector/InspectorEditOperations.h"
#include "Features/Editor/Inspector/InspectorMediaFacts.h"
#include "Features/Editor/Shell/EditorController.h"
#include "Features/Editor/Shell/EditorSheetRoutes.h"

namespace velotrine {

namespace {

constexpr double kInspectorCanvasFallbackWidth = 1920;
constexpr double kInspectorCanvasFallbackHeight = 1080;

template <typename Value> InspectorLiveRoad<Value> projectLiveRoad(AppState& app, LiveEditKey key)
{
    InspectorLiveRoad<Value> road;
    road.onLive = [&app, key](const Value& value) {
        if (app.liveEditKey() != key)
            app.beginLiveEdit(key);
        app.applyLive(value);
    };
    road.onCommit = [&app] { app.finishLiveEdit(); };
    return road;
}

} // namespace

InspectorInputsBuilder::InspectorInputsBuilder(
    EditorController& controller, InspectorEditOperations& operations, InspectorMediaFacts& facts)
    : m_controller(controller)
    , m_operations(operations)
    , m_facts(&facts)
{
}

std::optional<TimelineClip> InspectorInputsBuilder::subjectClip() const
{
    return InspectorRouting::resolvedInspectorClip(m_controller.app().currentProject(), m_controller.state());
}

ClipInspectorCommon InspectorInputsBuilder::clipCommon(const TimelineClip& clip)
{
    AppState& app = m_controller.app();
    ClipInspectorCommon common;
    common.clip = clip;
    common.playheadSeconds = m_controller.state().playhead;
    common.selectedKeyframeIDs = m_controller.state().selection.keyframeIDs();
    common.setSelectedKeyframeIDs = [this](const QSet<QUuid>& ids) { m_operations.setSelectedKeyframeIDs(ids); };
    common.onLive = [&app](const TimelineClip& live) { app.replaceClipLive(live); };
    common.onCommit
        = [&app](const TimelineClip& before, const TimelineClip& after) { app.finishLiveClipEdit(before, after); };
    common.onAddKeyframe = [this] { m_controller.verbs().keyframes().addKeyframeAtPlayhead(); };
    common.onJumpToKeyframe
        = [this, clip](const LayerKeyframe& keyframe) { m_operations.jumpToKeyframe(clip, keyframe.time); };
    return common;
}

std::optional<ZoomPlacementInspectorInputs> InspectorInputsBuilder::zoomPlacementInputs()
{
    AppState& app = m_controller.app();
    if (!app.currentProject())
        return std::nullopt;
    ZoomPlacementInspectorInputs inputs;
    inputs.project = &*app.currentProject();
    inputs.preview = { app.currentPackageURL(), app.editorSettings().previewUsesOriginal(),
        app.editorSettings().proxyMaxEdge(), &m_controller.session().clock() };
    inputs.time = m_controller.state().playhead;
    inputs.strength = app.currentProject()->smartZoom.zoomStrength;
    inputs.onPlace
        = [this](double x, double y) { m_controller.verbs().zooms().addZoom(m_controller.state().playhead, x, y); };
    return inputs;
}

std::optional<BatchInspectorInputs> InspectorInputsBuilder::batchInputs()
{
    const std::optional<VelotrineProject>& project = m_controller.app().currentProject();
    const EditorState& state = m_controller.state();
    BatchInspectorInputs inputs;
    if (project)
        for (const TimelineClip& clip : project->timeline.clips)
            if (state.selection.clipIDs().contains(clip.id))
                inputs.clips.append(clip);
    inputs.zoomCount = int(state.selection.zoomIDs().size());
    inputs.canGroup = m_controller.verbs().compound().canGroupSelectedLayers();
    inputs.onGroup = [this] { m_controller.verbs().compound().groupSelectedLayers(); };
    inputs.onSpeed = [this](double speed) { m_operations.batchSpeed(speed); };
    inputs.onChangesPitch = [this](bool changesPitch) { m_operations.batchPitch(changesPitch); };
    inputs.onVolume = [this](double volume) { m_operations.batchVolume(volume); };
    inputs.canBoolean = m_controller.verbs().pen().canBooleanSelectedShapes();
    inputs.onBoolean = [this](ShapeBooleanOp op) { m_controller.verbs().pen().applyShapeBoolean(op); };
    inputs.canUseAsMask = m_controller.verbs().pen().canUseSelectedAsMask();
    inputs.onUseAsMask = [this] { m_controller.verbs().pen().applyUseAsMask(); };
    return inputs;
}

std::optional<TransitionInspectorInputs> InspectorInputsBuilder::transitionInputs()
{
    const std::optional<VelotrineProject>& project = m_controller.app().currentProject();
    const std::optional<QUuid>& id = m_controller.state().selection.transitionID();
    if (!project || !id)
        return std::nullopt;
    for (const TransitionRef& transition : project->timeline.transitions) {
        if (transition.id != *id)
            continue;
        TransitionInspectorInputs inputs;
        inputs.transition = transition;
        inputs.onChange = [this](const TransitionRef& edited) { m_operations.changeTransition(edited); };
        inputs.onRemove = [this, id = transition.id] { m_operations.removeTransition(id); };
        return inputs;
    }
    return std::nullopt;
}

std::optional<ZoomInspectorInputs> InspectorInputsBuilder::zoomInputs()
{
    AppState& app = m_controller.app();
    const std::optional<VelotrineProject>& project = app.currentProject();
    const EditorState& state = m_controller.state();
    if (!project || !state.selection.focusedZoomID())
        return std::nullopt;
    for (const ZoomBlock& zoom : project->timeline.zooms) {
        if (zoom.id != *state.selection.focusedZoomID())
            continue;
        ZoomInspectorInputs inputs;
        inputs.zoom = zoom;
        inputs.project = &*project;
        inputs.preview = { app.currentPackageURL(), app.editorSettings().previewUsesOriginal(),
            app.editorSettings().proxyMaxEdge(), &m_controller.session().clock() };
        inputs.playhead = state.playhead;
        inputs.selectionCount = std::max(1, int(state.selection.zoomIDs().size()));
        inputs.onChange = [this](const ZoomBlock& edited) { m_operations.applyZoomInspectorChange(edited); };
        inputs.live.onLive = [this, &app](const ZoomBlock& edited) {
            if (InspectorRouting::zoomLaneLocked(app.currentProject()))
                return;
            const QList<ZoomBlock> blocks
                = InspectorRouting::mergedZoomEdits(app.currentProject(), m_controller.state(), edited);
            QList<QUuid> ids;
            for (const ZoomBlock& block : blocks)
                ids.append(block.id);
            const LiveEditKey key = LiveEditKey::zooms(ids);
            if (app.liveEditKey() != key)
                app.beginLiveEdit(key);
            app.applyLive(blocks);
        };
        inputs.live.onCommit = [&app] { app.finishLiveEdit(); };
        return inputs;
    }
    return std::nullopt;
}

std::optional<KeyDisplayInspectorInputs> InspectorInputsBuilder::keyDisplayInputs()
{
    AppState& app = m_controller.app();
    if (!app.currentProject())
        return std::nullopt;
    KeyDisplayInspectorInputs inputs;
    inputs.settings = app.currentProject()->keyDisplay;
    inputs.onChange = [this](const KeyDisplaySettings& settings) { m_operations.setKeyDisplay(settings); };
    inputs.live = projectLiveRoad<KeyDisplaySettings>(app, LiveEditKey::keyDisplay());
    return inputs;
}

std::optional<TextInspectorInputs> InspectorInputsBuilder::textInputs()
{
    const std::optional<TimelineClip> clip = subjectClip();
    if (!clip)
        return std::nullopt;
    AppState& app = m_controller.app();
    const std::optional<VelotrineProject>& project = app.currentProject();
    TextInspectorInputs inputs;
    inputs.common = clipCommon(*clip);
    inputs.canvasWidth = project ? double(project->canvas.width) : kInspectorCanvasFallbackWidth;
    inputs.canvasHeight = project ? double(project->canvas.height) : kInspectorCanvasFallbackHeight;
    inputs.pathClips = InspectorRouting::textPathClips(project, m_controller.state());
    inputs.contentFocused = m_controller.state().textContentFocused;
    inputs.setContentFocused = [this](bool focused) {
        if (m_controller.state().textContentFocused != focused)
            m_controller.mutate([focused](EditorState& state) { state.textContentFocused = focused; });
    };
    inputs.captionStyleAppliesToAll = app.editorSettings().captionStyleAppliesToAll();
    inputs.setCaptionStyleAppliesToAll
        = [&app](bool appliesToAll) { app.editorSettings().setCaptionStyleAppliesToAll(appliesToAll); };
    inputs.onSaveCaptionStyle = [&app](const QString& name, const TextClipStyle& style) {
        app.editorSettings().saveCaptionStyle(name, style);
    };
    inputs.pendingEdits = &app;
    return inputs;
}

std::optional<GroupInspectorInputs> InspectorInputsBuilder::groupInputs()
{
    const std::optional<TimelineClip> clip = subjectClip();
    if (!clip)
        return std::nullopt;
    GroupInspectorInputs inputs;
    inputs.clip = *clip;
    if (const std::optional<VelotrineProject>& project = m_controller.app().currentProject())
        for (const TimelineClip& child : project->timeline.clips)
            if (child.parentID == clip->id)
                inputs.children.append(child);
    inputs.onChange = [this](const TimelineClip& edited) { m_operations.modifyClip(edited); };
    inputs.onChangeChildText
        = [this](const TimelineClip& child, const QString& text) { m_operations.changeGroupChildText(child, text); };
    inputs.onChangeLive = [this](const TimelineClip& edited) { m_operations.liveClip(edited); };
    inputs.onCommit
        = [this](const TimelineClip& before, const TimelineClip& after) { m_operations.commitLiveClip(before, after); };
    inputs.onChildTextLive
        = [this](const TimelineClip& child, const QString& text) { m_operations.liveGroupChildText(child, text); };
    inputs.onChildTextCommit = [this](const TimelineClip& childBefore, const QString& text) {
        m_operations.commitGroupChildText(childBefore, text);
    };
    inputs.onOpen = [this, id = clip->id] { m_controller.verbs().transport().openCompound(id); };
    inputs.onUngroup = [this] { m_controller.verbs().compound().ungroupSelectedLayers(); };
    return inputs;
}

std::optional<ShapeInspectorInputs> InspectorInputsBuilder::shapeInputs()
{
    const std::optional<TimelineClip> clip = subjectClip();
    if (!clip)
        return std::nullopt;
    const std::optional<VelotrineProject>& project = m_controller.app().currentProject();
    ShapeInspectorInputs inputs;
    inputs.common = clipCommon(*clip);
    inputs.canvasWidth = project ? int(project->canvas.width) : int(kInspectorCanvasFallbackWidth);
    inputs.canvasHeight = project ? int(project->canvas.height) : int(kInspectorCanvasFallbackHeight);
    inputs.selectedPathPointIndex = m_controller.state().selectedPathPointIndex;
    inputs.setSelectedPathPointIndex = [this](std::optional<int> index) {
        if (m_controller.state().selectedPathPointIndex != index)
            m_controller.mutate([index](EditorState& state) { state.selectedPathPointIndex = index; });
    };
    inputs.pendingEdits = &m_controller.app();
    return inputs;
}

std::optional<OverlayInspectorInputs> InspectorInputsBuilder::overlayInputs(bool mainForm)
{
    const std::optional<TimelineClip> clip = subjectClip();
    if (!clip)
        return std::nullopt;
    AppState& app = m_controller.app();
    const std::optional<VelotrineProject>& project = app.currentProject();
    OverlayInspectorInputs inputs;
    inputs.common = clipCommon(*clip);
    inputs.mainForm = mainForm;
    inputs.canvasWidth = project ? int(project->canvas.width) : int(kInspectorCanvasFallbackWidth);
    inputs.canvasHeight = project ? int(project->canvas.height) : int(kInspectorCanvasFallbackHeight);
    inputs.mediaAspect = InspectorRouting::mediaAspect(project, *clip);
    if (!mainForm)
        inputs.mediaHasAudio = m_facts->mediaHasAudio(project, app.currentPackageURL(), *clip);
    if (mainForm) {
        inputs.onChange = [this](const TimelineClip& edited) { m_operations.modifyMainClip(edited); };
        inputs.common.onCommit = [this](const TimelineClip& before, const TimelineClip& after) {
            m_operations.commitMainLiveClip(before, after);
        };
    } else {
        inputs.onChange = [this](const TimelineClip& edited) { m_operations.modifyClip(edited); };
        inputs.common.onCommit = [this](const TimelineClip& before, const TimelineClip& after) {
            m_operations.commitLiveClip(before, after);
        };
    }
    inputs.onCrop = [this, clip = *clip] { m_controller.sheets().openLayerCrop(clip); };
    inputs.showPlayback = mainForm;
    if (mainForm) {
        inputs.onSpeed = [this, clip = *clip](double speed) { m_operations.clipSpeed(clip, speed); };
        inputs.onChangesPitch
            = [this, clip = *clip](bool changesPitch) { m_operations.mainFormPitch(clip, changesPitch); };
        inputs.onReverse = [this] { m_controller.verbs().clips().reverseSelectedClips(); };
        inputs.onFreeze = [this] { m_controller.verbs().clips().freezeFrame(); };
    }
    inputs.speedPresets = inspectorSpeedPresets();
    inputs.framePresets = inspectorFramePresets();
    return inputs;
}

std::optional<WebcamInspectorInputs> InspectorInputsBuilder::webcamInputs()
{
    const std::optional<TimelineClip> clip = subjectClip();
    if (!clip)
        return std::nullopt;
    AppState& app = m_controller.app();
    const std::optional<VelotrineProject>& project = app.currentProject();
    WebcamInspectorInputs inputs;
    inputs.layout = project ? project->webcam : WebcamLayout();
    inputs.clip = *clip;
    if (project) {
        const double width = project->canvas.width < 2 ? 1.0 : double(project->canvas.width);
        const double height = project->canvas.height < 2 ? 1.0 : double(project->canvas.height);
        inputs.canvasAspect = width / height;
    }
    inputs.onChange = [this](const WebcamLayout& layout, const std::optional<TimelineClip>& edited) {
        m_operations.setWebcam(layout, edited);
    };
    inputs.live = projectLiveRoad<WebcamLayout>(app, LiveEditKey::webcamLayout(true));
    return inputs;
}

std::optional<ClipInspectorInputs> InspectorInputsBuilder::clipInputs()
{
    const std::optional<TimelineClip> clip = subjectClip();
    if (!clip)
        return std::nullopt;
    AppState& app = m_controller.app();
    ClipInspectorInputs inputs;
    inputs.clip = *clip;
    inputs.onSpeed = [this, clip = *clip](double speed) { m_operations.clipSpeed(clip, speed); };
    inputs.onChangesPitch = [this, clip = *clip](bool changesPitch) { m_operations.clipPitch(clip, changesPitch); };
    inputs.onVolume = [this, clip = *clip](double volume) { m_operations.clipVolume(clip, volume); };
    inputs.onVolumeLive = [&app](const TimelineClip& live) { app.replaceClipLive(live); };
    inputs.onVolumeCommit
        = [&app](const TimelineClip& before, const TimelineClip& after) { app.finishLiveClipEdit(before, after); };
    inputs.onReverse = [this] { m_controller.verbs().clips().reverseSelectedClips(); };
    inputs.onFreeze = [this] { m_controller.verbs().clips().freezeFrame(); };
    inputs.speedPresets = inspectorSpeedPresets();
    return inputs;
}

std::optional<CanvasInspectorInputs> InspectorInputsBuilder::canvasInputs()
{
    AppState& app = m_controller.app();
    if (!app.currentProject())
        return std::nullopt;
    CanvasInspectorInputs inputs;
    inputs.canvas = app.currentProject()->canvas;
    inputs.project = &*app.currentProject();
    inputs.packageURL = app.currentPackageURL();
    inputs.onChange = [this](const CanvasSettings& canvas) { m_operations.setCanvas(canvas); };
    inputs.live = projectLiveRoad<CanvasSettings>(app, LiveEditKey::canvas());
    inputs.onPickBackgroundMedia = [this](CanvasSettings::BackgroundKind kind) {
        m_controller.verbs().canvasBackground().pickCanvasBackgroundMedia(kind);
    };
    inputs.onUseCurrentWallpaper = [this] { m_controller.verbs().canvasBackground().useCurrentDesktopWallpaper(); };
    inputs.onPickLibraryBackground = [this](const DropAssetLibrary::Item& item) {
        // A video background takes a movie of the folder; every other kind a picture.
        const std::optional<VelotrineProject>& project = m_controller.app().currentProject();
        const bool video = project && project->canvas.backgroundKind == CanvasSettings::BackgroundKind::video;
        m_controller.verbs().canvasBackground().importCanvasBackground(
            item.path, video ? MediaImportService::Kind::video : MediaImportService::Kind::image);
    };
    return inputs;
}

std::optional<CursorInspectorInputs> InspectorInputsBuilder::cursorInputs()
{
    AppState& app = m_controller.app();
    if (!app.currentProject())
        return std::nullopt;
    CursorInspectorInputs inputs;
    inputs.cursor = app.currentProject()->cursor;
    inputs.packageURL = app.currentPackageURL();
    inputs.cursorInPicture = app.currentProject()->interactions.cursorInPicture;
    inputs.onChange = [this](const CursorEnhancement& cursor) { m_operations.setCursor(cursor); };
    inputs.live = projectLiveRoad<CursorEnhancement>(app, LiveEditKey::cursor());
    return inputs;
}

std::optional<InteractionSoundsInspectorInputs> InspectorInputsBuilder::interactionSoundsInputs()
{
    AppState& app = m_controller.app();
    if (!app.currentProject())
        return std::nullopt;
    InteractionSoundsInspectorInputs inputs;
    inputs.settings = app.currentProject()->interactionSounds;
    inputs.onChange = [this](const InteractionSoundSettings& settings) { m_operations.setInteractionSounds(settings); };
    inputs.live = projectLiveRoad<InteractionSoundSettings>(app, LiveEditKey::interactionSounds());
    return inputs;
}

} // namespace velotrine
