#include "Features/Editor/Shell/EditorSheetRoutes.h"

#include "App/AppState.h"
#include "Core/Commands/ModifyClipCommand.h"
#include "Core/Commands/ModifyMarkerCommand.h"
#include "Core/EditorSettingsStore.h"
#include "Core/Utilities/PackagePath.h"
#include "Features/Editor/Actions/CropRouteActions.h"
#include "Features/Editor/Actions/EditorVerbs.h"
#include "Features/Editor/Shell/EditorController.h"
#include "Features/Editor/Shell/EditorPlaybackHooks.h"
#include "Features/EditorSession/EditorActionCatalog.h"

#include <QPointer>

#include <algorithm>

namespace velotrine {

EditorSheetRoutes::EditorSheetRoutes(EditorController& controller)
    : m_controller(controller)
{
}

void EditorSheetRoutes::openExport()
{
    m_controller.runAction(EditorActionID::stopPlayback);
    // With nothing open the sheet would have nothing to show and nothing to close it.
    const AppState& app = m_controller.app();
    if (!app.currentProject() || !app.currentPackageURL())
        return;
    m_controller.mutate([](EditorState& state) { state.showExport = true; });
}

void EditorSheetRoutes::commitExportSettings(const ExportSettings& settings)
{
    AppState& app = m_controller.app();
    if (!app.currentProject())
        return;
    VelotrineProject changed = *app.currentProject();
    changed.exportSettings = settings;
    app.setProjectOutsideHistory(std::move(changed));
    app.scheduleAutosave();
}

void EditorSheetRoutes::placedVoiceover(const QUuid& clipID)
{
    m_controller.selectNewlyCreatedClip(clipID);
    m_controller.playbackHooks().reanchorPlayheadClock(m_controller.state().playhead);
}

void EditorSheetRoutes::pasteFromSheet()
{
    m_controller.mutate([](EditorState& state) { state.showPastePropertiesSheet = false; });
    m_controller.verbs().clipboard().pasteClipProperties(m_controller.state().pastePropertyChannels, std::nullopt);
}

void EditorSheetRoutes::saveMarkerRename()
{
    const EditorState& state = m_controller.state();
    const std::optional<QUuid> id = state.renamingMarkerID;
    AppState& app = m_controller.app();
    const std::optional<VelotrineProject>& project = app.currentProject();
    if (id && project) {
        for (const TimelineMarker& marker : project->timeline.markers) {
            if (marker.id != *id)
                continue;
            TimelineMarker renamed = marker;
            const QString trimmed = state.markerRenameDraft.trimmed();
            if (!trimmed.isEmpty())
                renamed.label = trimmed;
            app.perform(std::make_shared<ModifyMarkerCommand>(renamed));
            break;
        }
    }
    m_controller.mutate([](EditorState& s) { s.renamingMarkerID.reset(); });
}

void EditorSheetRoutes::presentFullscreenPreview()
{
    EditorController& c = m_controller;
    AppState& app = c.app();
    c.mutate([](EditorState& s) { s.showFullscreenPreview = true; });
    FullscreenPreviewRequest request;
    request.packageURL = app.currentPackageURL().value_or(QString());
    request.project = app.currentProject();
    request.previewRevision = int(app.previewRevision());
    request.useOriginalPreview = app.editorSettings().previewUsesOriginal();
    request.proxyMaxEdge = app.editorSettings().proxyMaxEdge();
    request.playbackLoop = c.state().playbackLoop;
    request.playbackRange = c.state().activePlaybackRange();
    request.session = &c.session();
    request.editorWindow = c.lifecycle().window();
    QPointer<EditorController> self(&c);
    // Through the editor's toggle: its debounce and a running narration take hold here too.
    request.togglePlayback = [self] {
        if (self)
            self->verbs().transport().togglePlayback();
    };
    request.onClose = [self] {
        if (self && self->state().showFullscreenPreview)
            self->mutate([](EditorState& s) { s.showFullscreenPreview = false; });
    };
    c.playbackHooks().presentFullscreenPreview(std::move(request));
}

void EditorSheetRoutes::openCropEditor()
{
    const std::optional<TimelineClip> layer = m_controller.verbs().cropRoutes().layerCropTargetClip();
    const CropSheetRoute route = layer ? CropSheetRoute::layer(layer->id) : CropSheetRoute::canvas();
    m_controller.mutate([route](EditorState& state) { state.cropSheet = route; });
}

void EditorSheetRoutes::openLayerCrop(const TimelineClip& clip)
{
    if (!m_controller.app().currentProject())
        return;
    m_controller.mutate([id = clip.id](EditorState& state) { state.cropSheet = CropSheetRoute::layer(id); });
}

void EditorSheetRoutes::applyLayerCrop(const TimelineClip& edited)
{
    m_controller.app().perform(std::make_shared<ModifyClipCommand>(edited));
    m_controller.mutate([](EditorState& state) { state.cropSheet.reset(); });
}

void EditorSheetRoutes::applyRecordingCrop(const QRectF& rect, double cropPixelAspect)
{
    m_controller.verbs().cropRoutes().applyCropRecordingToActiveMainClips(rect, cropPixelAspect);
    m_controller.mutate([](EditorState& state) { state.cropSheet.reset(); });
}

double EditorSheetRoutes::canvasAspect() const
{
    const std::optional<VelotrineProject>& project = m_controller.app().currentProject();
    if (!project)
        return 1;
    return double(project->canvas.width) / std::max(double(project->canvas.height), 1.0);
}

std::optional<std::pair<TimelineClip, MediaReference>> EditorSheetRoutes::layerCropSubject(const QUuid& clipID) const
{
    const AppState& app = m_controller.app();
    const std::optional<VelotrineProject>& project = app.currentProject();
    const std::optional<QString> package = app.currentPackageURL();
    if (!project || !package)
        return std::nullopt;
    const auto clip = std::find_if(project->timeline.clips.cbegin(), project->timeline.clips.cend(),
        [&clipID](const TimelineClip& candidate) { return candidate.id == clipID; });
    if (clip == project->timeline.clips.cend())
        return std::nullopt;
    const std::optional<MediaReference> media = resolveMedia(*clip);
    // A path the package refuses is no media: no editor opens a file outside the package.
    if (!media || !resolvePackagePath(*package, media->relativePath))
        return std::nullopt;
    return std::pair { *clip, *media };
}

std::optional<MediaReference> EditorSheetRoutes::resolveMedia(const TimelineClip& clip) const
{
    const std::optional<VelotrineProject>& project = m_controller.app().currentProject();
    if (!project)
        return std::nullopt;
    if (const MediaReference* media = CropRouteActions::resolveMedia(clip, *project))
        return *media;
    return std::nullopt;
}

} // namespace velotrine
