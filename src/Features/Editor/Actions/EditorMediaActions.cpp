#include "Features/Editor/Actions/EditorMediaActions.h"

#include "App/AppState.h"
#include "Core/Commands/AddClipsFromMediaCommand.h"
#include "Core/Commands/SetCanvasCommand.h"
#include "Core/Commands/UpdateMediaMetadataCommand.h"
#include "Core/EditorSettingsStore.h"
#include "Core/Media/MediaImportProbe.h"
#include "Core/Media/MediaPlacementPlan.h"
#include "Features/Editor/Shell/EditorController.h"
#include "Platform/Media/FFmpegMediaProbe.h"

namespace velotrine {

EditorMediaActions::EditorMediaActions(EditorController& controller, std::shared_ptr<const MediaProbe> probe)
    : m_controller(controller)
    , m_probe(probe ? std::move(probe) : std::make_shared<FFmpegMediaProbe>())
{
}

void EditorMediaActions::placeMediaOnTimeline(const QList<QUuid>& mediaIDs, std::optional<TrackKind> track,
    std::optional<std::int64_t> layerIndex, double at, std::optional<double> canvasX, std::optional<double> canvasY)
{
    backfillThenPlace(mediaIDs, Placement { track, layerIndex, at, canvasX, canvasY });
}

void EditorMediaActions::placeMediaOnCanvas(const QList<QUuid>& mediaIDs, double x, double y)
{
    placeMediaOnTimeline(mediaIDs, std::nullopt, std::nullopt, m_controller.state().playhead, x, y);
}

void EditorMediaActions::placeMediaOnTimelineNow(const QList<QUuid>& mediaIDs, std::optional<TrackKind> track,
    std::optional<std::int64_t> layerIndex, double at, std::optional<double> canvasX, std::optional<double> canvasY)
{
    AppState& app = m_controller.app();
    const std::optional<VelotrineProject>& project = app.currentProject();
    if (!project)
        return;
    MediaPlacementPlan::Request request;
    request.track = track;
    request.layerIndex = layerIndex;
    request.at = at;
    request.canvasX = canvasX;
    request.canvasY = canvasY;
    request.room = m_controller.state().editingCompoundID();
    request.snapEnabled = app.editorSettings().snapEnabled();
    request.timelineZoom = m_controller.state().timelineZoom;
    const MediaPlacementPlan::Plan plan = MediaPlacementPlan::plan(*project,
        MediaPlacementPlan::existingItems(*project, mediaIDs), request, MediaPlacementPlan::Variant::existing);
    if (plan.clips.isEmpty())
        return;
    if (plan.canvas)
        app.perform(std::make_shared<SetCanvasCommand>(*plan.canvas));
    app.perform(std::make_shared<AddClipsFromMediaCommand>(plan.clips));
    clampPlayheadToPlayableDuration();
    app.advancePreviewRevision();
    QSet<QUuid> ids;
    for (const TimelineClip& clip : plan.clips)
        ids.insert(clip.id);
    const QUuid first = plan.clips.first().id;
    m_controller.mutate([&ids, first](EditorState& s) {
        s.selectedClipIDs = ids;
        s.selectedZoomIDs.clear();
        s.focusedClipID = first;
        s.focusedZoomID.reset();
        s.selectedKeyframeIDs.clear();
        s.keyframeSelectionAnchor.reset();
    });
}

void EditorMediaActions::backfillMediaDimensions(const QList<QUuid>& mediaIDs)
{
    backfillThenPlace(mediaIDs, std::nullopt);
}

QCoro::Task<> EditorMediaActions::backfillThenPlace(QList<QUuid> mediaIDs, std::optional<Placement> placement)
{
    AppState& app = m_controller.app();
    const std::optional<QString> package = app.currentPackageURL();
    if (!package || !app.currentProject())
        co_return;
    // The lookups read the project as it was when the backfill started.
    const QList<MediaReference> media = app.currentProject()->media;
    const std::shared_ptr<const MediaProbe> probe = m_probe;
    QList<MediaReference> kept;
    for (const QUuid& id : mediaIDs) {
        const auto entry = std::find_if(
            media.cbegin(), media.cend(), [&id](const MediaReference& reference) { return reference.id == id; });
        if (entry == media.cend())
            continue;
        if (entry->width.value_or(0) >= 2 && entry->height.value_or(0) >= 2 && entry->duration)
            continue;
        // Measured here: handing the reference to a pool worker and back corrupted the heap
        // in the tests, a fault not found yet. One probe reads a header, not the picture.
        const MediaReference measured = MediaImportService::refreshDimensions(*entry, *package, *probe);
        if (measured.width != entry->width || measured.height != entry->height || measured.duration != entry->duration)
            kept.append(measured);
    }
    if (!kept.isEmpty())
        app.perform(std::make_shared<UpdateMediaMetadataCommand>(kept));
    if (placement)
        placeMediaOnTimelineNow(
            mediaIDs, placement->track, placement->layerIndex, placement->at, placement->canvasX, placement->canvasY);
    co_return;
}

void EditorMediaActions::clampPlayheadToPlayableDuration()
{
    const std::optional<VelotrineProject>& project = m_controller.app().currentProject();
    const double duration = project ? project->timeline.duration().seconds : 0;
    if (const std::optional<double> clamped
        = MediaPlacementPlan::clampedPlayhead(m_controller.state().playhead, duration)) {
        m_controller.setPlayhead(*clamped);
        m_controller.playbackHooks().reanchorPlayheadClock(*clamped);
    }
}

} // namespace velotrine
