#include "Features/Editor/Actions/CompoundActions.h"

#include "App/AppState.h"
#include "Core/Commands/GroupClipsCommand.h"
#include "Core/Commands/LinkClipsCommand.h"
#include "Core/Commands/ModifyClipCommand.h"
#include "Core/Commands/UngroupClipsCommand.h"
#include "Core/Commands/UnlinkClipsCommand.h"
#include "Core/Models/ClipLink.h"
#include "Features/Editor/Actions/EditorSelectionRules.h"
#include "Features/Editor/Shell/EditorController.h"

namespace velotrine {

namespace Rules = EditorSelectionRules;

CompoundActions::CompoundActions(EditorController& controller)
    : m_controller(controller)
{
}

bool CompoundActions::canGroupSelectedLayers() const
{
    const std::optional<VelotrineProject>& project = m_controller.app().currentProject();
    if (!project)
        return false;
    const std::optional<QUuid> scope = m_controller.state().editingCompoundID();
    int count = 0;
    for (const TimelineClip* clip : Rules::clipsInOrder(m_controller.state().selection.clipIDs(), project->timeline))
        if (Rules::isGroupable(*clip) && Rules::isInScope(*clip, scope) && ++count >= 2)
            return true;
    return false;
}

bool CompoundActions::canUngroupSelectedLayers() const
{
    const std::optional<VelotrineProject>& project = m_controller.app().currentProject();
    if (!project)
        return false;
    for (const TimelineClip* clip : Rules::clipsInOrder(m_controller.state().selection.clipIDs(), project->timeline))
        if (clip->kind == ClipKind::group)
            return true;
    return false;
}

bool CompoundActions::canLinkSelectedClips() const
{
    const std::optional<VelotrineProject>& project = m_controller.app().currentProject();
    if (!project)
        return false;
    const std::optional<QUuid> scope = m_controller.state().editingCompoundID();
    int count = 0;
    for (const TimelineClip* clip : Rules::clipsInOrder(m_controller.state().selection.clipIDs(), project->timeline))
        if (Rules::isInScope(*clip, scope) && !Rules::isLocked(*clip, project->timeline) && ++count >= 2)
            return true;
    return false;
}

bool CompoundActions::canUnlinkSelectedClips() const
{
    const std::optional<VelotrineProject>& project = m_controller.app().currentProject();
    if (!project)
        return false;
    for (const TimelineClip* clip : Rules::clipsInOrder(m_controller.state().selection.clipIDs(), project->timeline))
        if (ClipLink::isLinked(*clip))
            return true;
    return false;
}

void CompoundActions::groupSelectedLayers()
{
    if (!canGroupSelectedLayers())
        return;
    AppState& app = m_controller.app();
    QList<QUuid> ids;
    for (const TimelineClip* clip :
        Rules::clipsInOrder(m_controller.state().selection.clipIDs(), app.currentProject()->timeline))
        ids.append(clip->id);
    auto command = std::make_shared<GroupClipsCommand>(ids);
    const bool applied = app.perform(command);
    if (!applied || !command->createdGroupID())
        return;
    const QUuid group = *command->createdGroupID();
    m_controller.mutate([group](EditorState& s) {
        s.selection.selectClips({ group }, group);
        s.selection.clearKeyframes();
    });
}

void CompoundActions::ungroupSelectedLayers()
{
    AppState& app = m_controller.app();
    const std::optional<VelotrineProject>& project = app.currentProject();
    if (!project)
        return;
    const TimelineClip* group = nullptr;
    for (const TimelineClip* clip : Rules::clipsInOrder(m_controller.state().selection.clipIDs(), project->timeline))
        if (clip->kind == ClipKind::group) {
            group = clip;
            break;
        }
    if (!group)
        return;
    const QUuid groupID = group->id;
    QList<QUuid> children;
    for (const TimelineClip& clip : project->timeline.clips)
        if (clip.parentID == groupID)
            children.append(clip.id);
    if (m_controller.state().compoundEditStack.contains(groupID))
        m_controller.mutate([groupID](EditorState& s) { s.compoundEditStack.removeAll(groupID); });
    app.perform(std::make_shared<UngroupClipsCommand>(groupID));
    m_controller.mutate([&children](EditorState& s) {
        s.selection.selectClips(QSet<QUuid>(children.cbegin(), children.cend()),
            children.isEmpty() ? std::nullopt : std::optional<QUuid>(children.first()));
    });
}

void CompoundActions::linkSelectedClips()
{
    if (!canLinkSelectedClips())
        return;
    AppState& app = m_controller.app();
    const TimelineDocument& timeline = app.currentProject()->timeline;
    const std::optional<QUuid> scope = m_controller.state().editingCompoundID();
    QList<QUuid> kept;
    for (const TimelineClip* clip : Rules::clipsInOrder(m_controller.state().selection.clipIDs(), timeline))
        if (Rules::isInScope(*clip, scope) && !Rules::isLocked(*clip, timeline))
            kept.append(clip->id);
    if (kept.size() < 2)
        return;
    app.perform(std::make_shared<LinkClipsCommand>(kept));
    if (app.currentProject()) {
        const QSet<QUuid> linked
            = ClipLink::expandWithLinked(QSet<QUuid>(kept.cbegin(), kept.cend()), app.currentProject()->timeline.clips);
        const std::optional<QUuid> first = Rules::firstInTimelineOrder(linked, app.currentProject()->timeline);
        m_controller.mutate([&linked, first](EditorState& s) {
            s.selection.selectClips(linked);
            if (!s.selection.focusedClipID())
                s.selection.focusClip(first);
        });
    }
}

void CompoundActions::unlinkSelectedClips()
{
    if (!canUnlinkSelectedClips())
        return;
    AppState& app = m_controller.app();
    QList<QUuid> kept;
    for (const TimelineClip* clip :
        Rules::clipsInOrder(m_controller.state().selection.clipIDs(), app.currentProject()->timeline))
        if (ClipLink::isLinked(*clip))
            kept.append(clip->id);
    if (kept.isEmpty())
        return;
    app.perform(std::make_shared<UnlinkClipsCommand>(kept));
}

void CompoundActions::attachNewClipToOpenCompound(const QUuid& clipID)
{
    AppState& app = m_controller.app();
    const std::optional<QUuid> open = m_controller.state().editingCompoundID();
    const std::optional<VelotrineProject>& project = app.currentProject();
    if (!open || !project)
        return;
    const TimelineDocument::ClipIndex index = project->timeline.clipIndex();
    const auto groupAt = index.constFind(*open);
    const auto clipAt = index.constFind(clipID);
    // A room whose group is gone takes no new clips.
    if (groupAt == index.cend() || clipAt == index.cend())
        return;
    const TimelineClip& group = project->timeline.clips.at(*groupAt);
    if (group.kind != ClipKind::group)
        return;
    TimelineClip clip = project->timeline.clips.at(*clipAt);
    bool changed = false;
    if (clip.parentID != group.id) {
        clip.parentID = group.id;
        clip.layerIndex = project->timeline.nextLayerIndex(clip.track, group.id, clip.id);
        changed = true;
    }
    if (clip.start.seconds < group.start.seconds - 0.0001) {
        clip.start = group.start;
        changed = true;
    }
    if (changed)
        app.perform(std::make_shared<ModifyClipCommand>(std::move(clip)));
}

} // namespace velotrine
