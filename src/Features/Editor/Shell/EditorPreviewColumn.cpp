#include "Features/Editor/Shell/EditorPreviewColumn.h"

#include "App/AppState.h"
#include "App/DesignSystem/VelotrineChromeContext.h"
#include "Core/EditorSettingsStore.h"
#include "Core/UI/VelotrineTheme.h"
#include "Features/Editor/Playback/PlayheadClock.h"
#include "Features/Editor/Preview/PreviewBindings.h"
#include "Features/Editor/Preview/PreviewPlayer.h"
#include "Features/Editor/Shell/EditorController.h"
#include "Features/Editor/Shell/EditorPanePlaceholders.h"
#include "Platform/Capture/VoiceoverRecorder.h"
#include "Platform/Media/FFmpegMediaProbe.h"
#include "Platform/Media/FFmpegPreviewMediaPlayer.h"

#include <QPainter>
#include <QVBoxLayout>

namespace velotrine {

namespace {

constexpr int kBarHeight = 36;
constexpr int kLineTickMs = 100;

} // namespace

struct EditorPreviewColumn::Pushed {
    std::uint64_t projectRevision = 0;
    std::uint64_t previewRevision = 0;
    std::optional<QString> packagePath;
    QSet<QUuid> selectedClipIDs;
    QSet<QUuid> selectedKeyframeIDs;
    bool keyDisplaySelected = false;
    CanvasEditTool canvasTool = CanvasEditTool::select;
    bool playbackLoop = false;
    std::optional<std::pair<double, double>> playbackRange;
    bool isRecordingVoiceover = false;
    std::optional<QUuid> compound;
    bool useOriginal = false;
    int proxyMaxEdge = 0;
    bool showGhost = false;
    int ghostCount = 0;

    bool operator==(const Pushed&) const = default;
};

EditorPreviewColumn::EditorPreviewColumn(EditorController& controller, PlayheadClock& clock, PlaybackEngine& engine,
    PreviewLoader::Environment environment, QWidget* parent)
    : QWidget(parent)
    , m_controller(controller)
    , m_clock(clock)
    , m_lineTick(new QTimer(this))
    , m_bindings(new PreviewBindings(this))
    , m_stage(new PreviewPlayer(*m_bindings, clock, engine, std::move(environment), this))
{
    setObjectName(QStringLiteral("editorPreview"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, kBarHeight);
    column->setSpacing(0);
    column->addWidget(m_stage, 1);

    pushToBindings();
    pushInputsIfChanged();
    m_lineTick->setInterval(kLineTickMs);
    connect(m_lineTick, &QTimer::timeout, this, &EditorPreviewColumn::repaintPlaybackLine);
    connect(&clock, &PlayheadClock::playingDidChange, this, [this] {
        if (m_clock.isPlaying())
            m_lineTick->start();
        else
            m_lineTick->stop();
        repaintPlaybackLine();
    });
    if (clock.isPlaying())
        m_lineTick->start();
    connect(&controller, &EditorController::playheadChanged, this, [this] {
        pushToBindings();
        repaintPlaybackLine();
    });
    connect(&controller, &EditorController::stateChanged, this, [this] {
        pushToBindings();
        pushInputsIfChanged();
        update();
    });
    connect(&controller, &EditorController::timelineInputsChanged, this, &EditorPreviewColumn::pushInputsIfChanged);
    connect(&controller.app(), &AppState::previewRevisionChanged, this, &EditorPreviewColumn::pushInputsIfChanged);
    for (auto signal : { &PreviewBindings::playheadChanged, &PreviewBindings::isPlayingChanged,
             &PreviewBindings::addingZoomChanged, &PreviewBindings::penDraftPointsChanged,
             &PreviewBindings::selectedPathPointIndexChanged, &PreviewBindings::editingTextClipIDChanged,
             &PreviewBindings::viewScaleChanged, &PreviewBindings::viewOffsetChanged })
        connect(m_bindings, signal, this, &EditorPreviewColumn::pullFromBindings);
    connect(&VelotrineChromeContext::instance(), &VelotrineChromeContext::changed, this, qOverload<>(&QWidget::update));
}

EditorPreviewColumn::~EditorPreviewColumn() = default;

PreviewLoader::Environment EditorPreviewColumn::platformEnvironment()
{
    PreviewLoader::Environment environment;
    environment.makePlayer = [] { return std::make_unique<FFmpegPreviewMediaPlayer>(); };
    environment.probe = std::make_shared<FFmpegMediaProbe>();
    return environment;
}

void EditorPreviewColumn::pushToBindings()
{
    if (m_syncing)
        return;
    m_syncing = true;
    const EditorState& state = m_controller.state();
    m_bindings->setPlayhead(MediaTime(state.playhead));
    m_bindings->setPlaying(state.isPlaying);
    m_bindings->setAddingZoom(state.addingZoom);
    m_bindings->setPenDraftPoints(state.penDraftPoints);
    m_bindings->setSelectedPathPointIndex(state.selectedPathPointIndex);
    m_bindings->setEditingTextClipID(state.editingCanvasTextID);
    m_bindings->setViewScale(state.previewViewScale);
    m_bindings->setViewOffset(state.previewViewOffset);
    m_syncing = false;
}

void EditorPreviewColumn::pullFromBindings()
{
    if (m_syncing)
        return;
    m_syncing = true;
    m_controller.setPlayhead(m_bindings->playhead().seconds);
    const EditorState& state = m_controller.state();
    const PreviewBindings& b = *m_bindings;
    if (state.isPlaying != b.isPlaying() || state.addingZoom != b.addingZoom()
        || state.penDraftPoints != b.penDraftPoints() || state.selectedPathPointIndex != b.selectedPathPointIndex()
        || state.editingCanvasTextID != b.editingTextClipID() || state.previewViewScale != b.viewScale()
        || state.previewViewOffset != b.viewOffset())
        m_controller.mutate([&b](EditorState& s) {
            s.isPlaying = b.isPlaying();
            s.addingZoom = b.addingZoom();
            s.penDraftPoints = b.penDraftPoints();
            s.selectedPathPointIndex = b.selectedPathPointIndex();
            s.editingCanvasTextID = b.editingTextClipID();
            s.previewViewScale = b.viewScale();
            s.previewViewOffset = b.viewOffset();
        });
    m_syncing = false;
}

void EditorPreviewColumn::pushInputsIfChanged()
{
    const EditorState& state = m_controller.state();
    AppState& app = m_controller.app();
    const EditorSettingsStore& settings = app.editorSettings();
    Pushed now;
    now.projectRevision = m_controller.timelineInputs().projectRevision;
    now.previewRevision = app.previewRevision();
    now.packagePath = app.currentPackageURL();
    now.selectedClipIDs = state.selectedClipIDs;
    now.selectedKeyframeIDs = state.selectedKeyframeIDs;
    now.keyDisplaySelected = state.keyDisplaySelected;
    now.canvasTool = state.canvasTool;
    now.playbackLoop = state.playbackLoop;
    now.playbackRange = state.activePlaybackRange();
    now.isRecordingVoiceover = m_controller.voiceoverRecorder().isRecording();
    now.compound = state.editingCompoundID();
    now.useOriginal = settings.previewUsesOriginal();
    now.proxyMaxEdge = settings.proxyMaxEdge();
    now.showGhost = settings.showKeyframeGhost();
    now.ghostCount = settings.keyframeGhostCount();
    if (m_pushed && *m_pushed == now)
        return;
    m_pushed = std::make_unique<Pushed>(now);

    PreviewPlayerInputs inputs;
    inputs.packagePath = now.packagePath.value_or(QString());
    inputs.project = app.currentProject();
    inputs.previewRevision = int(now.previewRevision);
    inputs.useOriginalPreview = now.useOriginal;
    inputs.proxyMaxEdge = now.proxyMaxEdge;
    inputs.selectedClipIDs = now.selectedClipIDs;
    inputs.selectedKeyframeIDs = now.selectedKeyframeIDs;
    inputs.showKeyframeGhost = now.showGhost;
    inputs.keyframeGhostCount = now.ghostCount;
    inputs.keyDisplaySelected = now.keyDisplaySelected;
    inputs.canvasTool = now.canvasTool;
    inputs.playbackLoop = now.playbackLoop;
    inputs.playbackRange = now.playbackRange;
    inputs.isRecordingVoiceover = now.isRecordingVoiceover;
    if (app.currentProject()) {
        inputs.allTimelineClips = app.currentProject()->timeline.clips;
        if (now.compound)
            for (const TimelineClip& clip : inputs.allTimelineClips)
                if (clip.id == *now.compound)
                    inputs.scopeCompoundClip = clip;
    }
    EditorController* ec = &m_controller;
    inputs.onSelectClip = [ec](const QUuid& id) {
        ec->mutate([id](EditorState& s) {
            s.selectedClipIDs = { id };
            s.focusedClipID = id;
            s.editSurface = EditorEditSurface::canvas;
        });
    };
    inputs.onSelectClips = [ec](const QSet<QUuid>& ids) {
        ec->mutate([ids](EditorState& s) {
            s.selectedClipIDs = ids;
            s.editSurface = EditorEditSurface::canvas;
        });
    };
    inputs.onBackgroundTap = [ec] {
        ec->mutate([](EditorState& s) {
            s.selectedClipIDs.clear();
            s.focusedClipID.reset();
            s.editSurface = EditorEditSurface::canvas;
        });
    };
    inputs.onOpenCompound = [ec](const QUuid& id) { ec->actions().openCompound(id); };
    inputs.onLiveClip = [ec](const TimelineClip& clip) { ec->app().replaceClipLive(clip); };
    inputs.onCommitClip = [ec](const TimelineClip& clip, const TimelineClip& baseline) {
        ec->app().finishLiveClipEdit(baseline, clip);
    };
    // Hovering a rotate knob with the select tool lends the rotate tool until the pointer
    // leaves or the rotation ends; a rotate tool the user chose stays.
    const auto disengage = [ec] {
        if (!ec->state().rotateAutoEngaged)
            return;
        ec->mutate([](EditorState& s) {
            s.canvasTool = CanvasEditTool::select;
            s.rotateAutoEngaged = false;
        });
    };
    CanvasRotateAutoEngageHandlers rotate;
    rotate.onHover = [ec, disengage](bool hovering) {
        if (!hovering)
            return disengage();
        if (ec->state().canvasTool != CanvasEditTool::select)
            return;
        ec->mutate([](EditorState& s) {
            s.canvasTool = CanvasEditTool::rotate;
            s.rotateAutoEngaged = true;
        });
    };
    rotate.onDragEnd = disengage;
    inputs.rotateAutoEngage = rotate;
    inputs.onAddZoomAt = [ec](double x, double y) {
        ec->mutate([](EditorState& s) { s.addingZoom = false; });
        ec->actions().addZoom(ec->state().playhead, x, y);
    };
    inputs.onPenFinish = [ec] { ec->actions().finishPenStroke(false); };
    inputs.onPenClose = [ec] { ec->actions().finishPenStroke(true); };
    inputs.onPenCancel = [ec] {
        ec->mutate([](EditorState& s) {
            s.penDraftPoints.clear();
            s.canvasTool = CanvasEditTool::select;
        });
    };
    m_stage->setInputs(std::move(inputs));
}

void EditorPreviewColumn::paintEvent(QPaintEvent*)
{
    const VelotrinePalette& palette = VelotrineChromeContext::palette();
    QPainter painter(this);
    const QRect bar(0, height() - kBarHeight, width(), kBarHeight);
    painter.fillRect(bar, palette.surface);
    painter.fillRect(QRect(0, bar.top(), width(), 1), palette.hairline);
    painter.setFont(VelotrineTheme::systemFont(12, QFont::Medium));
    painter.setPen(palette.primaryLabel);
    painter.drawText(bar.adjusted(16, 0, -16, 0), Qt::AlignLeft | Qt::AlignVCenter, playbackLineText());
}

QString EditorPreviewColumn::playbackLineText() const
{
    const EditorState& state = m_controller.state();
    const double playhead = m_clock.isPlaying() ? m_clock.seconds() : state.playhead;
    return EditorPreviewPlaceholder::clockText(playhead)
        + (state.isPlaying ? QStringLiteral("  ·  Playing") : QStringLiteral("  ·  Paused"));
}

void EditorPreviewColumn::repaintPlaybackLine() { update(0, height() - kBarHeight, width(), kBarHeight); }

} // namespace velotrine

#include "moc_EditorPreviewColumn.cpp"
