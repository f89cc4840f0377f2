#include "Features/Editor/Actions/TimelineActions.h"

#include "App/AppState.h"
#include "Core/Commands/DeleteClipsCommand.h"
#include "Core/Commands/SetClipsMutedCommand.h"
#include "Core/Commands/SetKeyDisplayCommand.h"
#include "Core/Commands/SetLaneHiddenCommand.h"
#include "Core/Commands/TrimClipCommand.h"
#include "Core/EditorSettingsStore.h"
#include "Core/Models/CompoundLayer.h"
#include "Features/Editor/Actions/CutActions.h"
#include "Features/Editor/Actions/EditorSelectionRules.h"
#include "Features/Editor/Actions/EditorVerbs.h"
#include "Features/Editor/Shell/EditorController.h"
#include "Platform/Desktop/DesktopActions.h"

namespace velotrine {

namespace Rules = EditorSelectionRules;

TimelineActions::TimelineActions(EditorController& controller, CutActions& cut)
    : m_controller(controller)
    , m_cut(cut)
{
}

void TimelineActions::trimClips(const QList<BatchTrimClipsCommand::Item>& items)
{
    AppState& app = m_controller.app();
    const std::optional<VelotrineProject>& project = app.currentProject();
    if (!project)
        return;
    const TimelineDocument::ClipIndex index = project->timeline.clipIndex();
    QList<BatchTrimClipsCommand::Item> kept;
    for (const BatchTrimClipsCommand::Item& item : items) {
        const auto at = index.constFind(item.clipID);
        if (at != index.cend() && !Rules::isLocked(project->timeline.clips.at(*at), project->timeline))
            kept.append(item);
    }
    if (kept.isEmpty())
        return;
    const bool ripple = app.editorSettings().rippleEditsEnabled();
    if (kept.size() == 1) {
        trimClip(kept.first().clipID, kept.first().newStart.seconds, kept.first().newDuration.seconds, ripple);
        return;
    }
    app.perform(std::make_shared<BatchTrimClipsCommand>(kept, ripple));
}

void TimelineActions::trimClip(const QUuid& clipID, double start, double duration, std::optional<bool> ripple)
{
    AppState& app = m_controller.app();
    if (const std::optional<VelotrineProject>& project = app.currentProject())
        for (const TimelineClip& clip : project->timeline.clips)
            if (clip.id == clipID && Rules::isLocked(clip, project->timeline))
                return;
    app.perform(std::make_shared<TrimClipCommand>(
        clipID, MediaTime(start), MediaTime(duration), ripple.value_or(app.editorSettings().rippleEditsEnabled())));
}

void TimelineActions::moveClips(const QList<MoveClipsCommand::Item>& items)
{
    AppState& app = m_controller.app();
    const std::optional<VelotrineProject>& project = app.currentProject();
    if (!project)
        return;
    const TimelineDocument::ClipIndex index = project->timeline.clipIndex();
    QList<MoveClipsCommand::Item> kept;
    for (const MoveClipsCommand::Item& item : items) {
        const auto at = index.constFind(item.id);
        if (at != index.cend() && !Rules::isLocked(project->timeline.clips.at(*at), project->timeline))
            kept.append(item);
    }
    if (kept.isEmpty())
        return;
    const EditorSettingsStore& settings = app.editorSettings();
    app.perform(
        std::make_shared<MoveClipsCommand>(kept, false, settings.mainLinkageEnabled(), settings.mainLinkageTracks()));
}

QList<QUuid> TimelineActions::laneClipIDs(const TimelineLane& lane) const
{
    QList<QUuid> ids;
    const std::optional<VelotrineProject>& project = m_controller.app().currentProject();
    if (!project)
        return ids;
    // Only what this view shows: the open room's clips, by the lane they are drawn on.
    const TimelineLane wanted = TimelineLane::of(lane.track, lane.layerIndex);
    for (const TimelineClip& clip : project->timeline.clipsInScope(m_controller.state().editingCompoundID()))
        if (clip.lane() == wanted)
            ids.append(clip.id);
    return ids;
}

void TimelineActions::muteLane(const TimelineLane& lane, bool muted)
{
    AppState& app = m_controller.app();
    const std::optional<VelotrineProject>& project = app.currentProject();
    if (!project)
        return;
    QList<QUuid> ids = laneClipIDs(lane);
    if (TimelineLane::of(lane.track, lane.layerIndex) == TimelineLane::of(TrackKind::screen, 0))
        for (const TimelineClip& clip : project->timeline.clipsInScope(m_controller.state().editingCompoundID()))
            if (clip.track == TrackKind::systemAudio)
                ids.append(clip.id);
    if (ids.isEmpty())
        return;
    app.perform(std::make_shared<SetClipsMutedCommand>(ids, muted));
}

void TimelineActions::hideLane(const TimelineLane& lane, bool hidden)
{
    AppState& app = m_controller.app();
    app.perform(std::make_shared<SetLaneHiddenCommand>(lane, hidden));
    if (lane.track == TrackKind::keyDisplay && app.currentProject()) {
        KeyDisplaySettings settings = app.currentProject()->keyDisplay;
        settings.visible = !hidden;
        app.perform(std::make_shared<SetKeyDisplayCommand>(settings));
    }
}

void TimelineActions::deleteLane(const TimelineLane& lane)
{
    AppState& app = m_controller.app();
    const std::optional<VelotrineProject>& project = app.currentProject();
    if (!project || project->timeline.lockedLanes.contains(lane.id()))
        return;
    const QList<QUuid> ids = laneClipIDs(lane);
    if (ids.isEmpty())
        return;
    app.perform(m_cut.deleteClipsCommand(ids, app.editorSettings().rippleEditsEnabled()));
    m_controller.mutate([&ids](EditorState& s) { s.selection.deselectClips(QSet<QUuid>(ids.cbegin(), ids.cend())); });
}

void TimelineActions::addTitleAtPlayhead(AddTextClipCommand::Role role)
{
    m_controller.mutate([](EditorState& s) {
        s.isPlaying = false;
        s.editorFocused = true;
    });
    AppState& app = m_controller.app();
    // A room whose group is gone is no parent: the clip would belong to no scope.
    std::optional<QUuid> parent = m_controller.state().editingCompoundID();
    if (parent && app.currentProject()) {
        const TimelineDocument::ClipIndex index = app.currentProject()->timeline.clipIndex();
        const auto at = index.constFind(*parent);
        if (at == index.cend() || app.currentProject()->timeline.clips.at(*at).kind != ClipKind::group)
            parent.reset();
    }
    auto command = std::make_shared<AddTextClipCommand>(
        role, MediaTime(m_controller.state().playhead), MediaTime(kTextClipDuration), std::nullopt, parent);
    const bool applied = app.perform(command);
    if (!applied || !command->createdID())
        return;
    m_controller.selectNewlyCreatedClip(*command->createdID());
    // At its first frame the new text is still faded out: the playhead steps past its entrance
    // so the canvas shows what was just placed.
    const TimelineClip* clip = app.currentProject()
        ? CompoundLayer::findClip(*command->createdID(), app.currentProject()->timeline.clips)
        : nullptr;
    if (clip && clip->textStyle)
        m_controller.setPlayhead(
            clip->start.seconds + clip->textStyle->entranceLength(clip->start.seconds, clip->endSeconds()));
}

void TimelineActions::addImageOverlayAtPlayhead()
{
    DesktopActions::FilesRequest request;
    request.prompt = QStringLiteral("Add Overlay");
    request.message = QStringLiteral("Choose images to add as overlay layers");
    request.suffixes = { QStringLiteral("png"), QStringLiteral("jpg"), QStringLiteral("jpeg"), QStringLiteral("webp"),
        QStringLiteral("gif"), QStringLiteral("heic"), QStringLiteral("heif"), QStringLiteral("svg") };
    const std::optional<QStringList> paths = DesktopActions::instance().chooseFiles(request);
    if (!paths || paths->isEmpty())
        return;
    const double at = m_controller.state().playhead;
    AppState& app = m_controller.app();
    if (!app.currentPackageURL()) {
        app.setErrorMessage(QStringLiteral("Open a project before importing media"));
        return;
    }
    m_controller.verbs().media().importMediaFromFinder(*paths, true, TrackKind::overlays, std::nullopt, at);
}

} // namespace velotrine
