#include "Features/Editor/Shell/EditorLifecycle.h"

#include "App/AppState.h"
#include "App/EditorCommandHub.h"
#include "Core/EditorSettingsStore.h"
#include "Features/Editor/Actions/EditorVerbs.h"
#include "Features/Editor/Shell/EditorController.h"
#include "Features/EditorSession/EditorActionCatalog.h"

#include <algorithm>

namespace velotrine {

EditorLifecycle::EditorLifecycle(EditorController& controller)
    : m_controller(controller)
{
    const std::optional<VelotrineProject>& project = controller.app().currentProject();
    if (project)
        m_projectID = project->id;
    m_hadProject = project.has_value();
}

EditorLifecycle::~EditorLifecycle()
{
    if (m_window)
        EditorCommandHub::shared().withdraw(m_window);
}

void EditorLifecycle::setWindow(QWidget* window)
{
    if (m_window && m_window != window)
        EditorCommandHub::shared().withdraw(m_window);
    m_window = window;
    if (m_window)
        EditorCommandHub::shared().publish(m_window, m_controller.session());
}

void EditorLifecycle::appear()
{
    m_controller.mutate([](EditorState& state) { state.editorFocused = true; });
    emit m_controller.focusRequested();
    m_controller.restoreTimelineZoom();
    m_controller.app().healAllTimelineOverlaps(false);
    syncAnimationPanelForProject();
    startBackfill();
}

void EditorLifecycle::disappear()
{
    m_controller.runAction(EditorActionID::stopPlayback);
    if (m_window)
        EditorCommandHub::shared().withdraw(m_window);
}

void EditorLifecycle::applicationStateChanged(Qt::ApplicationState state)
{
    if (state == Qt::ApplicationInactive)
        m_controller.app().saveCurrent();
}

void EditorLifecycle::startBackfill()
{
    AppState* app = &m_controller.app();
    const std::uint64_t generation = app->openProjectGeneration();
    QPointer<EditorController> self(&m_controller);
    m_controller.post([self, app, generation] {
        if (self && app->openProjectGeneration() == generation && app->currentProject())
            self->verbs().media().backfillAllMediaDimensionsIfNeeded();
    });
}

void EditorLifecycle::projectChanged()
{
    const std::optional<VelotrineProject>& project = m_controller.app().currentProject();
    const std::optional<QUuid> id = project ? std::optional<QUuid>(project->id) : std::nullopt;
    const bool identityChanged = id != m_projectID || project.has_value() != m_hadProject;
    m_projectID = id;
    m_hadProject = project.has_value();
    if (identityChanged)
        projectIdentityChanged();
    else
        closeRoomsWhoseGroupIsGone();
}

void EditorLifecycle::closeRoomsWhoseGroupIsGone()
{
    // A room whose group is gone (an undo, a delete) closes with the rooms inside it.
    const std::optional<VelotrineProject>& project = m_controller.app().currentProject();
    const QList<QUuid>& stack = m_controller.state().compoundEditStack;
    if (!project || stack.isEmpty())
        return;
    const TimelineDocument::ClipIndex index = project->timeline.clipIndex();
    const auto stale = std::find_if(stack.cbegin(), stack.cend(), [&](const QUuid& id) {
        const auto at = index.constFind(id);
        return at == index.cend() || project->timeline.clips.at(*at).kind != ClipKind::group;
    });
    if (stale == stack.cend())
        return;
    const qsizetype keep = stale - stack.cbegin();
    m_controller.mutate([keep](EditorState& state) { state.compoundEditStack = state.compoundEditStack.first(keep); });
}

void EditorLifecycle::projectIdentityChanged()
{
    m_controller.restoreTimelineZoom();
    m_controller.app().healAllTimelineOverlaps(false);
    // Nothing of the previous project's rooms or selections names anything in this one.
    m_controller.mutate([](EditorState& state) {
        state.selection.clear();
        state.compoundEditStack.clear();
        state.playRangeStart.reset();
        state.playRangeEnd.reset();
        state.isSettingPlayArea = false;
        state.keyframeEditBaseline.reset();
        state.selectedPathPointIndex.reset();
    });
    syncAnimationPanelForProject();
    startBackfill();
}

void EditorLifecycle::syncAnimationPanelForProject()
{
    AppState& app = m_controller.app();
    const std::optional<VelotrineProject>& project = app.currentProject();
    if (!project)
        return;
    const bool keyframed = std::any_of(project->timeline.clips.cbegin(), project->timeline.clips.cend(),
        [](const TimelineClip& clip) { return !clip.keyframes.isEmpty(); });
    app.editorSettings().setShowTimelineAnimationPanel(keyframed || !project->containsVideoMedia());
}

} // namespace velotrine
