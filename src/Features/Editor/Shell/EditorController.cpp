#include "Features/Editor/Shell/EditorController.h"

#include "Features/Editor/Captions/TranscriptionRun.h"

#include "App/AppState.h"
#include "App/DesignSystem/EditorTypingSession.h"
#include "App/EditorCommandHub.h"
#include "App/EditorNotifications.h"
#include "Core/Commands/GenerateSmartZoomCommand.h"
#include "Core/Commands/ModifyClipCommand.h"
#include "Core/Commands/ModifyMarkerCommand.h"
#include "Core/EditorSettingsStore.h"
#include "Core/Timeline/SmartZoomEngine.h"
#include "Core/Utilities/PackagePath.h"
#include "Core/Utilities/UserDefaults.h"
#include "Features/Editor/Actions/CropRouteActions.h"
#include "Features/Editor/Actions/EditorActionCatalog.h"
#include "Features/Editor/Actions/EditorActionSet.h"
#include "Features/Editor/Actions/EditorWindowActions.h"
#include "Features/Editor/Actions/TimelinePanelActions.h"
#include "Features/Editor/MediaBin/MediaBinController.h"
#include "Features/Editor/Shell/EditorActions.h"
#include "Features/Editor/Shell/EditorPlaybackHooks.h"
#include "Features/Editor/Shell/EditorTimelineBindings.h"
#include "Platform/Capture/VoiceoverRecorder.h"
#include "Services/PermissionService.h"

#include <QApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>

#include <algorithm>
#include <cmath>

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

bool EditorController::isEditableText(const QWidget* widget)
{
    if (const auto* line = qobject_cast<const QLineEdit*>(widget))
        return !line->isReadOnly();
    if (const auto* text = qobject_cast<const QTextEdit*>(widget))
        return !text->isReadOnly();
    if (const auto* plain = qobject_cast<const QPlainTextEdit*>(widget))
        return !plain->isReadOnly();
    return false;
}

EditorController::EditorController(AppState& app, Services services, QObject* parent)
    : QObject(parent)
    , m_app(app)
    , m_session(std::make_unique<EditorSession>(*this))
    , m_hooks(std::move(services.playbackHooks))
    , m_voiceover(std::make_unique<VoiceoverRecorder>(std::move(services.openMicrophone)))
    , m_post(std::move(services.post))
    , m_ensureMicrophone(std::move(services.ensureMicrophone))
    , m_defaults(services.defaults ? services.defaults : &UserDefaults::standard())
{
    if (!m_hooks)
        m_hooks = std::make_unique<DefaultEditorPlaybackHooks>(*m_session);
    if (!m_ensureMicrophone)
        m_ensureMicrophone = [] { return PermissionService::shared().ensureMicrophoneOptional(); };
    if (!m_post)
        m_post = [this](std::function<void()> task) {
            QMetaObject::invokeMethod(this, std::move(task), Qt::QueuedConnection);
        };
    m_actions = services.makeActions ? services.makeActions(*this) : nullptr;
    if (!m_actions)
        m_actions = std::make_unique<EditorActionSet>(*this, m_session->engine());
    if (std::optional<QString> shape = m_defaults->stringValue(QString::fromLatin1(kLastShapeKindKey)))
        m_state.lastShapeKindRaw = *shape;

    // A named child, so the delay's type and interval can be read from outside.
    m_zoomSave.setParent(this);
    m_zoomSave.setObjectName(QStringLiteral("velotrine-zoom-save"));
    m_zoomSave.setSingleShot(true);
    m_zoomSave.setInterval(kZoomSaveDelayMs);
    m_zoomSave.setTimerType(Qt::PreciseTimer);
    connect(&m_zoomSave, &QTimer::timeout, this, [this] { saveZoomIfSettled(m_pendingZoom); });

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
        openCropEditor();
    });
    connect(&m_session->typing(), &EditorTypingSession::endTextEditingRequested, this,
        &EditorController::endCanvasTextEditing);
    if (qApp)
        connect(qApp, &QGuiApplication::applicationStateChanged, this, &EditorController::applicationStateChanged);

    if (const std::optional<VelotrineProject>& project = m_app.currentProject())
        m_projectID = project->id;
    m_hadProject = m_app.currentProject().has_value();
    m_timelineActions = std::make_unique<TimelinePanelActions>(*this);
    rebuildDisplayProject();
    refreshInputs();
    m_timelineBindings = new EditorTimelineBindings(*this, this);
    m_mediaBin = new MediaBinController(*this);
    m_transcriptionRun = std::make_unique<TranscriptionRun>(std::move(services.transcription));
    refreshActions();
}

EditorController::~EditorController()
{
    if (m_window)
        EditorCommandHub::shared().withdraw(m_window);
}

void EditorController::mutate(const std::function<void(EditorState&)>& change)
{
    const QList<QUuid> stack = m_state.compoundEditStack;
    const bool fullscreen = m_state.showFullscreenPreview;
    change(m_state);
    if (fullscreen && !m_state.showFullscreenPreview && !m_hooks->isFullscreenPreviewTearingDown())
        m_hooks->teardownFullscreenPreview();
    if (stack != m_state.compoundEditStack)
        rebuildDisplayProject();
    afterStateChange();
}

void EditorController::afterStateChange()
{
    emit stateChanged();
    refreshInputs();
    scheduleActionsRefresh();
}

void EditorController::setPlayhead(double seconds)
{
    if (m_state.playhead == seconds)
        return;
    m_state.playhead = seconds;
    emit playheadChanged();
}

void EditorController::setTimelineZoom(double pointsPerSecond)
{
    if (m_state.timelineZoom == pointsPerSecond)
        return;
    mutate([pointsPerSecond](EditorState& state) { state.timelineZoom = pointsPerSecond; });
    m_pendingZoom = pointsPerSecond;
    m_zoomSave.start();
}

void EditorController::saveZoomIfSettled(double pointsPerSecond)
{
    if (std::abs(m_state.timelineZoom - pointsPerSecond) < 0.01 && !m_state.isPlaying)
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

void EditorController::syncAnimationPanelForProject()
{
    const std::optional<VelotrineProject>& project = m_app.currentProject();
    if (!project)
        return;
    const bool keyframed = std::any_of(project->timeline.clips.cbegin(), project->timeline.clips.cend(),
        [](const TimelineClip& clip) { return !clip.keyframes.isEmpty(); });
    m_app.editorSettings().setShowTimelineAnimationPanel(keyframed || !project->containsVideoMedia());
}

void EditorController::setWindow(QWidget* window)
{
    if (m_window && m_window != window)
        EditorCommandHub::shared().withdraw(m_window);
    m_window = window;
    if (m_window)
        EditorCommandHub::shared().publish(m_window, *m_session);
}

void EditorController::appear()
{
    mutate([](EditorState& state) { state.editorFocused = true; });
    emit focusRequested();
    restoreTimelineZoom();
    m_app.healAllTimelineOverlaps(false);
    syncAnimationPanelForProject();
    startBackfill();
}

void EditorController::disappear()
{
    runAction(EditorActionID::stopPlayback);
    if (m_window)
        EditorCommandHub::shared().withdraw(m_window);
}

void EditorController::applicationStateChanged(Qt::ApplicationState state)
{
    if (state == Qt::ApplicationInactive)
        m_app.saveCurrent();
}

void EditorController::startBackfill()
{
    const std::uint64_t generation = m_app.openProjectGeneration();
    QPointer<EditorController> self(this);
    m_post([self, generation] {
        if (self && self->m_app.openProjectGeneration() == generation && self->m_app.currentProject())
            self->m_actions->backfillAllMediaDimensionsIfNeeded();
    });
}

void EditorController::projectChanged()
{
    ++m_projectRevision;
    const std::optional<VelotrineProject>& project = m_app.currentProject();
    const std::optional<QUuid> id = project ? std::optional<QUuid>(project->id) : std::nullopt;
    const bool identityChanged = id != m_projectID || project.has_value() != m_hadProject;
    m_projectID = id;
    m_hadProject = project.has_value();
    rebuildDisplayProject();
    refreshInputs();
    if (identityChanged) {
        projectIdentityChanged();
        return;
    }
    // A room whose group is gone (an undo, a delete) closes with the rooms inside it.
    if (project && !m_state.compoundEditStack.isEmpty()) {
        const TimelineDocument::ClipIndex index = project->timeline.clipIndex();
        const QList<QUuid>& stack = m_state.compoundEditStack;
        const auto stale = std::find_if(stack.cbegin(), stack.cend(), [&](const QUuid& id) {
            const auto at = index.constFind(id);
            return at == index.cend() || project->timeline.clips.at(*at).kind != ClipKind::group;
        });
        if (stale != stack.cend()) {
            const qsizetype keep = stale - stack.cbegin();
            mutate([keep](EditorState& state) { state.compoundEditStack = state.compoundEditStack.first(keep); });
        }
    }
}

void EditorController::projectIdentityChanged()
{
    restoreTimelineZoom();
    m_app.healAllTimelineOverlaps(false);
    // Nothing of the previous project's rooms or selections names anything in this one.
    mutate([](EditorState& state) {
        state.selectedClipIDs.clear();
        state.focusedClipID.reset();
        state.compoundEditStack.clear();
        state.selectedZoomIDs.clear();
        state.focusedZoomID.reset();
        state.selectedMarkerIDs.clear();
        state.focusedMarkerID.reset();
        state.selectedKeyEventIDs.clear();
        state.focusedKeyEventID.reset();
        state.selectedKeyframeIDs.clear();
        state.keyframeSelectionAnchor.reset();
        state.playRangeStart.reset();
        state.playRangeEnd.reset();
        state.isSettingPlayArea = false;
        state.keyframeEditBaseline.reset();
        state.selectedPathPointIndex.reset();
    });
    syncAnimationPanelForProject();
    startBackfill();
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
    const std::optional<QUuid> compound = m_state.editingCompoundID();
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
    inputs.hasClipPropertiesClipboard = m_state.clipPropertiesClipboard.has_value();
    if (project) {
        for (const QUuid& id : m_state.compoundEditStack)
            if (const TimelineClip* clip = findClip(*project, id))
                inputs.compoundPath.append({ id, clip->label.value_or(QStringLiteral("Compound")) });
        if (const std::optional<QUuid> open = m_state.editingCompoundID())
            if (const TimelineClip* group = findClip(*project, *open)) {
                inputs.timeOrigin = group->start.seconds;
                inputs.scopedDuration = group->duration.seconds;
            }
    }
    inputs.hideUtilityLanes = m_state.editingCompoundID().has_value();
    inputs.isRecordingVoiceover = m_voiceover->isRecording();
    inputs.voiceoverStartedAt = m_voiceover->startedAt();
    inputs.voiceoverTimelineStart = m_voiceover->timelineStart();
    inputs.blocksExternalScroll = m_state.showExport;
    inputs.editorSettings = &m_app.editorSettings();
    if (inputs == m_inputs)
        return;
    m_inputs = std::move(inputs);
    emit timelineInputsChanged();
}

bool EditorController::editorShortcutsActive() const
{
    if (m_hooks->isTyping() || m_state.hasTextFocus())
        return false;
    return !isEditableText(QApplication::focusWidget());
}

EditorKeyContext EditorController::keyContext() const
{
    EditorKeyContext context;
    context.shortcutsActive = editorShortcutsActive();
    if (!context.shortcutsActive)
        return context;
    context.pointerOverCanvas = m_hooks->isPointerOverCanvas();
    context.canvasTool = m_state.canvasTool;
    return context;
}

bool EditorController::claimsKey(const EditorKeyPress& press) const
{
    // The typing gate first: a focused text field keeps its arrows and Backspace.
    const EditorKeyContext context = keyContext();
    return context.shortcutsActive && editorViewClaimsKey(press, context, EditorActionCatalog::entries());
}

bool EditorController::handleKey(const EditorKeyPress& press)
{
    const EditorKeyContext context = keyContext();
    const std::optional<EditorActionID> id = resolveEditorKey(press, context);
    if (!id)
        return false;
    EditorActionTrigger trigger;
    trigger.source = EditorActionTrigger::Source::key;
    trigger.key = press.key;
    trigger.modifiers = press.modifiers;
    return runAction(*id, trigger);
}

bool EditorController::runAction(EditorActionID id, EditorActionTrigger trigger)
{
    return m_session->actions().run(id, trigger);
}

bool EditorController::handleViewKey(const EditorKeyPress& press)
{
    return !isEditorHotkeyChord(press, EditorActionCatalog::entries()) && handleKey(press);
}

bool EditorController::stepOutOfModes()
{
    if (m_actions->handleEscapeShortcut())
        return true;
    if (m_state.canvasTool != CanvasEditTool::pen)
        return false;
    mutate([](EditorState& state) {
        state.penDraftPoints.clear();
        state.canvasTool = CanvasEditTool::select;
    });
    return true;
}

void EditorController::clearTimelineSelection()
{
    mutate([](EditorState& state) {
        state.selectedClipIDs.clear();
        state.selectedZoomIDs.clear();
        state.selectedMarkerIDs.clear();
        state.focusedMarkerID.reset();
        state.selectedKeyEventIDs.clear();
        state.focusedKeyEventID.reset();
        state.selectedTransitionID.reset();
        state.focusedClipID.reset();
        state.focusedZoomID.reset();
        state.keyDisplaySelected = false;
        state.selectedKeyframeIDs.clear();
        state.keyframeSelectionAnchor.reset();
    });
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

void EditorController::openExport()
{
    runAction(EditorActionID::stopPlayback);
    // With nothing open the sheet would have nothing to show and nothing to close it.
    if (!m_app.currentProject() || !m_app.currentPackageURL())
        return;
    mutate([](EditorState& state) { state.showExport = true; });
}

void EditorController::commitExportSettings(const ExportSettings& settings)
{
    if (!m_app.currentProject())
        return;
    VelotrineProject changed = *m_app.currentProject();
    changed.exportSettings = settings;
    m_app.setProjectOutsideHistory(std::move(changed));
    m_app.scheduleAutosave();
}

void EditorController::selectNewlyCreatedClip(const QUuid& clipID)
{
    m_actions->attachNewClipToOpenCompound(clipID);
    selectOnlyClip(clipID);
}

void EditorController::selectOnlyClip(const QUuid& clipID)
{
    mutate([clipID](EditorState& state) {
        state.selectedClipIDs = { clipID };
        state.selectedZoomIDs.clear();
        state.focusedClipID = clipID;
        state.focusedZoomID.reset();
        state.selectedKeyframeIDs.clear();
        state.selectedTransitionID.reset();
        state.keyDisplaySelected = false;
        state.keyframeSelectionAnchor.reset();
    });
}

void EditorController::rememberShapeKind(const QString& raw)
{
    m_defaults->setValue(QString::fromLatin1(kLastShapeKindKey), raw);
    if (m_state.lastShapeKindRaw != raw)
        mutate([&raw](EditorState& state) { state.lastShapeKindRaw = raw; });
}

void EditorController::placedVoiceover(const QUuid& clipID)
{
    selectNewlyCreatedClip(clipID);
    m_hooks->reanchorPlayheadClock(m_state.playhead);
}

void EditorController::pasteFromSheet()
{
    mutate([](EditorState& state) { state.showPastePropertiesSheet = false; });
    m_actions->pasteClipProperties(m_state.pastePropertyChannels, std::nullopt);
}

void EditorController::saveMarkerRename()
{
    const std::optional<QUuid> id = m_state.renamingMarkerID;
    const std::optional<VelotrineProject>& project = m_app.currentProject();
    if (id && project) {
        for (const TimelineMarker& marker : project->timeline.markers) {
            if (marker.id != *id)
                continue;
            TimelineMarker renamed = marker;
            const QString trimmed = m_state.markerRenameDraft.trimmed();
            if (!trimmed.isEmpty())
                renamed.label = trimmed;
            m_app.perform(std::make_shared<ModifyMarkerCommand>(renamed));
            break;
        }
    }
    mutate([](EditorState& state) { state.renamingMarkerID.reset(); });
}

void EditorController::presentFullscreenPreview()
{
    mutate([](EditorState& s) { s.showFullscreenPreview = true; });
    FullscreenPreviewRequest request;
    request.packageURL = m_app.currentPackageURL().value_or(QString());
    request.project = m_app.currentProject();
    request.previewRevision = int(m_app.previewRevision());
    request.useOriginalPreview = m_app.editorSettings().previewUsesOriginal();
    request.proxyMaxEdge = m_app.editorSettings().proxyMaxEdge();
    request.playbackLoop = m_state.playbackLoop;
    request.playbackRange = m_state.activePlaybackRange();
    request.session = m_session.get();
    request.editorWindow = m_window;
    QPointer<EditorController> self(this);
    // Through the editor's toggle: its debounce and a running narration take hold here too.
    request.togglePlayback = [self] {
        if (self)
            self->actions().togglePlayback();
    };
    request.onClose = [self] {
        if (self && self->m_state.showFullscreenPreview)
            self->mutate([](EditorState& s) { s.showFullscreenPreview = false; });
    };
    m_hooks->presentFullscreenPreview(std::move(request));
}

void EditorController::openCropEditor()
{
    const std::optional<QUuid> layer = m_actions->layerCropTarget();
    const CropSheetRoute route = layer ? CropSheetRoute::layer(*layer) : CropSheetRoute::canvas();
    mutate([route](EditorState& state) { state.cropSheet = route; });
}

void EditorController::openLayerCrop(const TimelineClip& clip)
{
    if (!m_app.currentProject())
        return;
    mutate([id = clip.id](EditorState& state) { state.cropSheet = CropSheetRoute::layer(id); });
}

void EditorController::applyLayerCrop(const TimelineClip& edited)
{
    m_app.perform(std::make_shared<ModifyClipCommand>(edited));
    mutate([](EditorState& state) { state.cropSheet.reset(); });
}

void EditorController::applyRecordingCrop(const QRectF& rect, double cropPixelAspect)
{
    m_actions->applyCropRecordingToActiveMainClips(rect, cropPixelAspect);
    mutate([](EditorState& state) { state.cropSheet.reset(); });
}

double EditorController::canvasAspect() const
{
    const std::optional<VelotrineProject>& project = m_app.currentProject();
    if (!project)
        return 1;
    return double(project->canvas.width) / std::max(double(project->canvas.height), 1.0);
}

std::optional<std::pair<TimelineClip, MediaReference>> EditorController::layerCropSubject(const QUuid& clipID) const
{
    const std::optional<VelotrineProject>& project = m_app.currentProject();
    const std::optional<QString> package = m_app.currentPackageURL();
    if (!project || !package)
        return std::nullopt;
    const TimelineClip* clip = findClip(*project, clipID);
    if (!clip)
        return std::nullopt;
    const std::optional<MediaReference> media = resolveMedia(*clip);
    // A path the package refuses is no media: no editor opens a file outside the package.
    if (!media || !resolvePackagePath(*package, media->relativePath))
        return std::nullopt;
    return std::pair { *clip, *media };
}

std::optional<MediaReference> EditorController::resolveMedia(const TimelineClip& clip) const
{
    const std::optional<VelotrineProject>& project = m_app.currentProject();
    if (!project)
        return std::nullopt;
    if (const MediaReference* media = CropRouteActions::resolveMedia(clip, *project))
        return *media;
    return std::nullopt;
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
        QWidget* root = m_window ? m_window.data() : focus->window();
        root->setFocus(Qt::OtherFocusReason);
        if (QApplication::focusWidget() == focus)
            focus->clearFocus();
        typing.refresh();
    }
}

void EditorController::handleRotateHandleHover(bool hovering)
{
    if (hovering) {
        if (m_state.canvasTool != CanvasEditTool::select)
            return;
        mutate([](EditorState& state) {
            state.canvasTool = CanvasEditTool::rotate;
            state.rotateAutoEngaged = true;
        });
        return;
    }
    if (!m_state.rotateAutoEngaged)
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
        m_actions->snapParkedPlayhead();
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

TimelineBindings& EditorController::timelineBindings() const { return m_timelineBindings->bindings(); }

void EditorController::refreshActions() { m_session->actions().refresh(); }

} // namespace velotrine

#include "moc_EditorController.cpp"
