#include "Features/Editor/Actions/ClipOperationActions.h"

#include "App/AppState.h"
#include "Core/Commands/CreateFreezeFrameCommand.h"
#include "Core/Commands/SetPlaybackSpeedCommand.h"
#include "Core/Commands/ToggleClipReverseCommand.h"
#include "Core/Commands/ToggleLayerFlipCommand.h"
#include "Core/EditorSettingsStore.h"
#include "Core/Media/FreezeFrameCapture.h"
#include "Core/Media/MediaImportService.h"
#include "Core/Utilities/PackagePath.h"
#include "Features/Editor/Actions/EditorSelectionRules.h"
#include "Features/Editor/Shell/EditorController.h"
#include "Platform/Media/VideoFreezeFrameCapture.h"

#include <QCoreApplication>
#include <QFileInfo>

#include <algorithm>

namespace velotrine {

namespace Rules = EditorSelectionRules;

ClipOperationActions::ClipOperationActions(EditorController& controller, std::unique_ptr<FreezeFrameCapture> capture)
    : m_controller(controller)
    , m_capture(capture ? std::move(capture) : std::make_unique<VideoFreezeFrameCapture>())
{
}

ClipOperationActions::~ClipOperationActions() = default;

QList<QUuid> ClipOperationActions::targetIDs() const
{
    const EditorState& state = m_controller.state();
    if (!state.selection.clipIDs().isEmpty()) {
        const std::optional<VelotrineProject>& project = m_controller.app().currentProject();
        QList<QUuid> ids;
        if (project)
            for (const TimelineClip* clip : Rules::clipsInOrder(state.selection.clipIDs(), project->timeline))
                ids.append(clip->id);
        return ids;
    }
    if (state.selection.focusedClipID())
        return { *state.selection.focusedClipID() };
    return {};
}

void ClipOperationActions::freezeFrame()
{
    AppState& app = m_controller.app();
    const std::optional<VelotrineProject>& project = app.currentProject();
    if (!project)
        return;
    const double playhead = m_controller.state().playhead;
    const QList<TimelineClip> targets = CreateFreezeFrameCommand::chosenSources(
        *project, playhead, m_controller.state().selection.clipIDs(), m_controller.state().selection.focusedClipID());
    const std::optional<QString> package = app.currentPackageURL();
    if (targets.isEmpty() || !package)
        return;
    for (const TimelineClip& target : targets)
        app.perform(std::make_shared<CreateFreezeFrameCommand>(
            target.id, MediaTime(playhead), *package, MediaTime(kFreezeHold), std::nullopt, *m_capture));
}

void ClipOperationActions::reverseClips(const QList<QUuid>& clipIDs)
{
    if (clipIDs.isEmpty())
        return;
    m_controller.app().perform(std::make_shared<ToggleClipReverseCommand>(clipIDs));
}

void ClipOperationActions::reverseSelectedClips() { reverseClips(targetIDs()); }

void ClipOperationActions::flipClips(LayerFlipAxis axis, const QList<QUuid>& clipIDs)
{
    if (clipIDs.isEmpty())
        return;
    m_controller.app().perform(std::make_shared<ToggleLayerFlipCommand>(clipIDs, axis));
}

void ClipOperationActions::flipSelectedClips(LayerFlipAxis axis) { flipClips(axis, targetIDs()); }

bool ClipOperationActions::canFlipSelectedLayers() const
{
    const std::optional<VelotrineProject>& project = m_controller.app().currentProject();
    if (!project)
        return false;
    const EditorState& state = m_controller.state();
    QSet<QUuid> candidates = state.selection.clipIDs();
    if (candidates.isEmpty() && state.selection.focusedClipID())
        candidates.insert(*state.selection.focusedClipID());
    const QList<const TimelineClip*> clips = Rules::clipsInOrder(candidates, project->timeline);
    return std::any_of(
        clips.cbegin(), clips.cend(), [](const TimelineClip* clip) { return Rules::isFlippable(*clip); });
}

void ClipOperationActions::setClipSpeeds(const QList<QUuid>& clipIDs, double speed)
{
    AppState& app = m_controller.app();
    const EditorSettingsStore& settings = app.editorSettings();
    auto command = std::make_shared<SetPlaybackSpeedCommand>(
        clipIDs, speed, settings.rippleEditsEnabled() || settings.snapEnabled());
    command->mainLinkageEnabled = settings.mainLinkageEnabled();
    command->mainLinkageTracks = settings.mainLinkageTracks();
    app.perform(command);
}

void ClipOperationActions::extractAudioFromSelectedVideo(bool addToTimeline)
{
    AppState& app = m_controller.app();
    const std::optional<VelotrineProject>& project = app.currentProject();
    if (!project)
        return;
    const EditorState& state = m_controller.state();
    const TimelineDocument::ClipIndex index = project->timeline.clipIndex();
    QList<const TimelineClip*> candidates;
    if (state.selection.focusedClipID() && index.contains(*state.selection.focusedClipID()))
        candidates.append(&project->timeline.clips.at(index.value(*state.selection.focusedClipID())));
    else
        candidates = Rules::clipsInOrder(state.selection.clipIDs(), project->timeline);
    for (const TimelineClip* candidate : candidates) {
        if (!candidate->mediaID)
            continue;
        for (const MediaReference& media : project->media) {
            if (media.id != *candidate->mediaID)
                continue;
            if (MediaImportService::classify(media.relativePath) == MediaImportService::Kind::video) {
                const TimelineClip alignTo = *candidate;
                extractAudioFromVideo(media, addToTimeline, alignTo);
                return;
            }
        }
    }
    app.setErrorMessage(QCoreApplication::translate("ClipOperationActions", "Select a video clip to extract audio."));
}

void ClipOperationActions::extractAudioFromVideo(
    const MediaReference& media, bool addToTimeline, const TimelineClip& alignTo)
{
    AppState& app = m_controller.app();
    const std::optional<QString> package = app.currentPackageURL();
    if (!package)
        return;
    // project.json is outside input: a path leaving the package counts as missing.
    const std::optional<QString> source = resolvePackagePath(*package, media.relativePath);
    if (!source || !QFileInfo::exists(*source)) {
        app.setErrorMessage(QCoreApplication::translate("ClipOperationActions", "Source video file is missing."));
        return;
    }
    if (MediaImportService::classify(media.relativePath) != MediaImportService::Kind::video)
        return;
    if (m_handOff)
        m_handOff(media, *source, addToTimeline, alignTo);
}

} // namespace velotrine
