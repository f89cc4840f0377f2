#include "Features/Editor/Shell/EditorController.h"

#include "Features/Editor/Captions/TranscriptionRun.h"

#include "App/AppState.h"
#include "App/DesignSystem/EditorTypingSession.h"
#include "App/EditorNotifications.h"
#include "Core/Commands/GenerateSmartZoomCommand.h"
#include "Core/EditorSettingsStore.h"
#include "Core/Timeline/SmartZoomEngine.h"
#include "Core/Utilities/UserDefaults.h"
#include "Features/Editor/Actions/EditorActionRuns.h"
#include "Features/Editor/Actions/EditorVerbs.h"
#include "Features/Editor/Actions/TimelinePanelActions.h"
#include "Features/Editor/MediaBin/MediaBinController.h"
#include "Features/Editor/Shell/EditorPlaybackHooks.h"
#include "Features/EditorSession/EditorWindowActions.h"
#include "Platform/Capture/VoiceoverRecorder.h"
#include "Services/PermissionService.h"

#include <QApplication>

#include <algorithm>
#include <cmath>
#include <utility>

namespace velotrine {

namespace {

const TimelineClip* findClip(const VelotrineProject& project, const QUuid& id)
{
    for (const TimelineClip& clip : project.timeline.clips)
        if (clip.id == id)
            return &clip;
    return nullptr;
}

} // namespace

EditorController::EditorController(AppState& app, Services services, QObject* parent)
    : QObject(parent)
    , m_app(app)
    , m_session(std::make_unique<EditorSession>(app.editorSettings()))
    , m_hooks(std::move(services.playbackHooks))
    , m_voiceover(std::make_unique<VoiceoverRecorder>(std::move(services.openMicrophone)))
    , m_post(std::move(services.post))
    , m_ensureMicrophone(std::move(services.ensureMicrophone))
    , m_defaults(services.defaults ? services.defaults : &UserDefaults::standard())
    , m_keys(std::make_unique<EditorKeyRouter>(*this))
    , m_sheets(std::make_unique<EditorSheetRoutes>(*this))
    , m_lifecycle(std::make_unique<EditorLifecycle>(*this))
{
    if (!m_hooks)
        m_hooks = std::make_unique<DefaultEditorPlaybackHooks>(*m_session);
    if (!m_ensureMicrophone)
        m_ensureMicrophone = [] { return PermissionService::shared().ensureMicrophoneOptional(); };
    if (!m_post)
        m_post = [this](std::function<void()> task) {
            QMetaObject::invokeMethod(this, std::move(task), Qt::QueuedConnection);
        };
    m_verbs = std::make_unique<EditorVerbs>(*this, m_session->engine());
    m_session->actions().install(std::make_unique<EditorActionRuns>(*this));
    if (std::optional<QString> shape = m_defaults->stringValue(QString::fromLatin1(kLastShapeKindKey)))
        m_session->mutate([&shape](EditorState& state) { state.lastShapeKindRaw = *shape; });
    // First of the session's observers: the panels hear a change after the editor's follow-up.
    connect(m_session.get(), &EditorSession::stateChanged, this, &EditorController::sessionStateChanged);
    connect(m_session.get(), &EditorSession::playheadChanged, this, &EditorController::playheadChanged);

    // A named child, so the delay's type and interval can be read from outside.
    m_zoomSave.setParent(this);
    m_zoomSave.setObjectName(QStringLiteral("velotrine-zoom-save"));
    m_zoomSave.setSingleShot(true);
    m_zoomSave.setInterval(kZoomSaveDelayMs);
    m_zoomSave.setTimerType(Qt::PreciseTimer);
    connect(&m_zoomSave, &QTimer::timeout, this, [this] { saveZoomIfSettled(m_pendingZoom); });
    // Whoever changed the zoom (the timeline's pinch, the toolbar's slider, a project), it is saved
    // once it settles.
    connect(m_session.get(), &EditorSession::timelineZoomChanged, this, [this] {
        m_pendingZoom = state().timelineZoom;
        m_zoomSave.start();
    });

    connect(&m_app, &AppState::currentProjectChanged, this, &EditorController::projectChanged);
    connect(&m_app, &AppState::currentPackageURLChanged, this, &EditorController::refreshInputs);
    // A take belongs to the package it began in: another package ends it, without a file.
    connect(&m_app, &AppState::currentPackageURLChanged, this, [this] { m_voiceover->cancel(); });
    connect(&m_app.commandStack(), &CommandStack::historyChanged, this, &EditorController::refreshInputs);
    connect(m_voiceover.get(), &VoiceoverRecorder::recordingChanged, this, &EditorController::refreshInputs);
    // The actions' gates and titles read the typing gate and the recorder.
    connect(m_voiceover.get(), &VoiceoverRecorder::recordingChanged, this, &EditorController::scheduleActionsRefresh);
    connect(&m_session->typing(), &EditorTypingSession::typingChanged, this, &EditorController::scheduleActionsRefresh);
    if (qApp)
        connect(qApp, &QApplication::focusChanged, this, &EditorController::scheduleActionsRefresh);
    connect(&EditorNotifications::shared(), &EditorNotifications::openCropEditorRequested, this, [this] {
        mutate([](EditorState& state) { state.isPlaying = false; });
        m_sheets->openCropEditor();
    });
    connect(&m_session->typing(), &EditorTypingSession::endTextEditingRequested, this,
        &EditorController::endCanvasTextEditing);
    if (qApp)
        connect(qApp, &QGuiApplication::applicationStateChanged, this,
            [this](Qt::ApplicationState state) { m_lifecycle->applicationStateChanged(state); });

    m_timelineActions = std::make_unique<TimelinePanelActions>(*this);
    rebuildDisplayProject();
    refreshInputs();
    m_mediaBin = new MediaBinController(*this);
    m_transcriptionRun = std::make_unique<TranscriptionRun>(std::move(services.transcription));
    refreshActions();
}

EditorController::~EditorController() = default;

void EditorController::mutate(const std::function<void(EditorState&)>& change) { m_session->mutate(change); }

void EditorController::sessionStateChanged()
{
    const EditorState& now = state();
    const bool leftFullscreen
        = std::exchange(m_showedFullscreen, now.showFullscreenPreview) && !now.showFullscreenPreview;
    if (leftFullscreen && !m_hooks->isFullscreenPreviewTearingDown())
        m_hooks->teardownFullscreenPreview();
    if (m_shownStack != now.compoundEditStack) {
        m_shownStack = now.compoundEditStack;
        rebuildDisplayProject();
    }
    afterStateChange();
}

void EditorController::afterStateChange()
{
    emit stateChanged();
    refreshInputs();
    scheduleActionsRefresh();
}

void EditorController::setPlayhead(double seconds) { m_session->setPlayhead(seconds); }

void EditorController::setTimelineZoom(double pointsPerSecond) { m_session->setTimelineZoom(pointsPerSecond); }

void EditorController::saveZoomIfSettled(double pointsPerSecond)
{
    if (std::abs(state().timelineZoom - pointsPerSecond) < 0.01 && !state().isPlaying)
        persistTimelineZoom(pointsPerSecond);
}

void EditorController::persistTimelineZoom(double pointsPerSecond)
{
    const double clamped = std::clamp(pointsPerSecond, kMinimumZoom, kMaximumZoom);
    const std::optional<VelotrineProject>& project = m_app.currentProject();
    if (!project || !(std::abs(project->timeline.editorPixelsPerSecond - clamped) > 0.5))
        return;
    VelotrineProject changed = *project;
    changed.timeline.editorPixelsPerSecond = clamped;
    m_app.setProjectOutsideHistory(std::move(changed));
    m_app.scheduleAutosave();
}

void EditorController::restoreTimelineZoom()
{
    const std::optional<VelotrineProject>& project = m_app.currentProject();
    const double stored = project ? project->timeline.editorPixelsPerSecond : kDefaultZoom;
    setTimelineZoom(std::clamp(stored, kMinimumZoom, kMaximumZoom));
}

void EditorController::projectChanged()
{
    ++m_projectRevision;
    rebuildDisplayProject();
    refreshInputs();
    m_lifecycle->projectChanged();
}

void EditorController::rebuildDisplayProject()
{
    const std::optional<VelotrineProject>& project = m_app.currentProject();
    if (!project) {
        m_displayProject.reset();
        m_sourceClips.reset();
        return;
    }
    m_sourceClips = std::make_shared<const QList<TimelineClip>>(project->timeline.clips);
    const std::optional<QUuid> compound = state().editingCompoundID();
    if (!compound) {
        m_displayProject = std::make_shared<const VelotrineProject>(*project);
        return;
    }
    auto scoped = std::make_shared<VelotrineProject>(*project);
    scoped->timeline = project->timeline.scopedCopy(compound);
    m_displayProject = std::move(scoped);
}

void EditorController::refreshInputs()
{
    EditorTimelineInputs inputs;
    const std::optional<VelotrineProject>& project = m_app.currentProject();
    inputs.project = m_displayProject;
    inputs.projectRevision = m_projectRevision;
    inputs.packageURL = m_app.currentPackageURL();
    inputs.openProjectGeneration = m_app.openProjectGeneration();
    inputs.sourceClips = m_sourceClips;
    inputs.canUndo = m_app.commandStack().canUndo();
    inputs.canRedo = m_app.commandStack().canRedo();
    inputs.hasClipPropertiesClipboard = state().clipPropertiesClipboard.has_value();
    if (project) {
        for (const QUuid& id : state().compoundEditStack)
            if (const TimelineClip* clip = findClip(*project, id))
                inputs.compoundPath.append({ id, clip->label.value_or(QStringLiteral("Compound")) });
        if (const std::optional<QUuid> open = state().editingCompoundID())
            if (const TimelineClip* group = findClip(*project, *open)) {
                inputs.timeOrigin = group->start.seconds;
                inputs.scopedDuration = group->duration.seconds;
            }
    }
    inputs.hideUtilityLanes = state().editingCompoundID().has_value();
    inputs.isRecordingVoiceover = m_voiceover->isRecording();
    inputs.voiceoverStartedAt = m_voiceover->startedAt();
    inputs.voiceoverTimelineStart = m_voiceover->timelineStart();
    inputs.blocksExternalScroll = state().showExport;
    if (inputs == m_inputs)
        return;
    m_inputs = std::move(inputs);
    emit timelineInputsChanged();
}

bool EditorController::runAction(EditorActionID id, EditorActionTrigger trigger)
{
    return m_session->actions().run(id, trigger);
}

void EditorController::clearTimelineSelection()
{
    mutate([](EditorState& state) { state.selection.clear(); });
}

void EditorController::beginMediaTask()
{
    if (++m_mediaTasks == 1)
        mutate([](EditorState& state) { state.isImportingMedia = true; });
}

void EditorController::endMediaTask()
{
    if (m_mediaTasks == 0)
        return;
    if (--m_mediaTasks == 0)
        mutate([](EditorState& state) { state.isImportingMedia = false; });
}

QCoro::Task<> EditorController::leaveForLibrary()
{
    QPointer<EditorController> self(this);
    AppState* app = &m_app;
    const std::uint64_t generation = app->openProjectGeneration();
    const bool saved = co_await app->trySaveCurrent();
    // A failed save stays in the editor: opening another project would replace this one.
    if (!self || !saved || app->openProjectGeneration() != generation)
        co_return;
    if (app->route() != AppRoute::library)
        app->setRoute(AppRoute::library);
}

void EditorController::toggleLeftPanel()
{
    mutate([](EditorState& state) { state.showLeft = !state.showLeft; });
}

void EditorController::toggleRightPanel()
{
    mutate([](EditorState& state) { state.showRight = !state.showRight; });
}

bool EditorController::showsSmartZoom() const
{
    const std::optional<VelotrineProject>& project = m_app.currentProject();
    return project && project->showsSmartZoomToolbar();
}

void EditorController::regenerateSmartZoom()
{
    if (!m_app.currentProject())
        return;
    const VelotrineProject project = *m_app.currentProject();
    QList<TimelineClip> screenClips;
    for (const TimelineClip& clip : project.timeline.clips)
        if (clip.track == TrackKind::screen && clip.layerIndex == 0 && clip.kind != ClipKind::group)
            screenClips.append(clip);
    const QList<ZoomBlock> zooms = SmartZoomEngine().generate(project.interactions, project.smartZoom, screenClips);
    m_app.perform(std::make_shared<GenerateSmartZoomCommand>(zooms));
}

void EditorController::selectNewlyCreatedClip(const QUuid& clipID)
{
    m_verbs->compound().attachNewClipToOpenCompound(clipID);
    selectOnlyClip(clipID);
}

void EditorController::selectOnlyClip(const QUuid& clipID)
{
    mutate([clipID](EditorState& state) { state.selection.selectOnlyClip(clipID); });
}

void EditorController::rememberShapeKind(const QString& raw)
{
    m_defaults->setValue(QString::fromLatin1(kLastShapeKindKey), raw);
    if (state().lastShapeKindRaw != raw)
        mutate([&raw](EditorState& state) { state.lastShapeKindRaw = raw; });
}

void EditorController::endCanvasTextEditing()
{
    mutate([](EditorState& state) {
        state.textContentFocused = false;
        state.mediaSearchFocused = false;
        state.titleFieldFocused = false;
        state.editingTitle = false;
        state.editingCanvasTextID.reset();
        state.editorFocused = true;
    });
    // A control the ending click gave the focus keeps it (EditorTypingSession.h).
    if (!EditorTypingSession::isFocusHoldingControl(QApplication::focusWidget()))
        emit focusRequested();
    EditorTypingSession& typing = m_session->typing();
    typing.refresh();
    // A text editor still holding the keys gives them up, so a field commits on its focus-out.
    QWidget* focus = QApplication::focusWidget();
    // The canvas's in-place editor ends by itself and keeps the focus, so Space plays at once.
    if (EditorTypingSession::isFreeformTextEditing(focus) && !EditorTypingSession::isInPlaceEditor(focus)) {
        QWidget* root = m_lifecycle->window() ? m_lifecycle->window() : focus->window();
        root->setFocus(Qt::OtherFocusReason);
        if (QApplication::focusWidget() == focus)
            focus->clearFocus();
        typing.refresh();
    }
}

void EditorController::handleRotateHandleHover(bool hovering)
{
    if (hovering) {
        if (state().canvasTool != CanvasEditTool::select)
            return;
        mutate([](EditorState& state) {
            state.canvasTool = CanvasEditTool::rotate;
            state.rotateAutoEngaged = true;
        });
        return;
    }
    if (!state().rotateAutoEngaged)
        return;
    mutate([](EditorState& state) {
        state.canvasTool = CanvasEditTool::select;
        state.rotateAutoEngaged = false;
    });
}

void EditorController::resetInspectorSections()
{
    mutate([](EditorState& state) {
        state.inspectorSectionsCollapsed = false;
        state.inspectorBulkExpand
            = InspectorBulkExpandToken { QUuid::createUuid(), InspectorBulkExpandToken::Action::expandAll };
    });
}

void EditorController::setSnapEnabled(bool enabled)
{
    m_app.editorSettings().setSnapEnabled(enabled);
    if (enabled)
        m_verbs->transport().snapParkedPlayhead();
}

void EditorController::scheduleActionsRefresh()
{
    if (m_refreshScheduled)
        return;
    m_refreshScheduled = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            m_refreshScheduled = false;
            refreshActions();
        },
        Qt::QueuedConnection);
}

void EditorController::refreshActions() { m_session->actions().refresh(); }

} // namespace velotrine

#include "moc_EditorController.cpp"
