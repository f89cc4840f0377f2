#include "Features/Editor/Shell/EditorPreviewColumn.h"

#include "App/AppState.h"
#include "App/DesignSystem/HairlineRule.h"
#include "App/DesignSystem/PlainLabel.h"
#include "App/DesignSystem/VelotrineChromeContext.h"
#include "Core/EditorSettingsStore.h"
#include "Core/UI/VelotrineTheme.h"
#include "Features/Editor/Preview/PreviewPlayer.h"
#include "Features/Editor/Preview/PreviewPlayerState.h"
#include "Features/Editor/Shell/EditorCanvasCallbacks.h"
#include "Features/Editor/Shell/EditorController.h"
#include "Features/Editor/Shell/PlaybackBar.h"
#include "Features/Editor/Shell/PreviewToolbar.h"
#include "Features/EditorSession/EditorSession.h"
#include "Features/EditorSession/PlayheadClock.h"
#include "Platform/Capture/VoiceoverRecorder.h"
#include "Platform/Media/FFmpegMediaProbe.h"
#include "Platform/Media/FFmpegPreviewMediaPlayer.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace velotrine {

namespace {

// The bar's clock follows the playing clock at about the display's rate.
constexpr int kLineTickMs = 16;

// A flat fill behind a part of the column (X11 gives no blur behind widgets).
class PreviewColumnFill : public QWidget {
public:
    PreviewColumnFill(std::function<QColor()> color, QWidget* parent)
        : QWidget(parent)
        , m_color(std::move(color))
    {
    }

protected:
    void paintEvent(QPaintEvent*) override { QPainter(this).fillRect(rect(), m_color()); }

private:
    std::function<QColor()> m_color;
};

} // namespace

struct EditorPreviewColumn::Pushed {
    std::uint64_t projectRevision = 0;
    std::uint64_t previewRevision = 0;
    std::optional<QString> packageURL;
    QSet<QUuid> selectedClipIDs;
    QSet<QUuid> selectedKeyframeIDs;
    bool keyDisplaySelected = false;
    CanvasEditTool canvasTool = CanvasEditTool::select;
    bool playbackLoop = false;
    std::optional<std::pair<double, double>> playbackRange;
    bool isRecordingVoiceover = false;
    std::optional<QUuid> compound;
    EditorEditSurface editSurface = EditorEditSurface::timeline;
    bool useOriginal = false;
    int proxyMaxEdge = 0;
    bool showGhost = false;
    int ghostCount = 0;

    bool operator==(const Pushed&) const = default;
};

EditorPreviewColumn::EditorPreviewColumn(
    EditorController& controller, PreviewLoader::Environment environment, QWidget* parent)
    : QWidget(parent)
    , m_controller(controller)
    , m_clock(controller.session().clock())
    , m_lineTick(new QTimer(this))
    , m_toolbarRow(new PreviewColumnFill([] { return VelotrineChromeContext::palette().surface; }, this))
    , m_stack(new QStackedWidget(this))
    , m_stage(new PreviewPlayer(
          controller.session(), withSoundLossNotice(std::move(environment), controller.app()), m_stack))
    , m_placeholder(nullptr)
    , m_bar(new PlaybackBar(controller, this))
{
    setObjectName(QStringLiteral("editorPreview"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    m_toolbarRow->setObjectName(QStringLiteral("previewToolbarRow"));
    m_toolbarRow->setFixedHeight(kToolbarHeight);
    auto* toolbar = new QHBoxLayout(m_toolbarRow);
    toolbar->setContentsMargins(14, 0, 14, 0);
    toolbar->setSpacing(8);
    toolbar->setAlignment(Qt::AlignVCenter);
    m_toolbar = new PreviewToolbar(controller, m_toolbarRow);
    toolbar->addWidget(m_toolbar);
    column->addWidget(m_toolbarRow);
    column->addWidget(hairlineRule(this));

    auto* placeholderFill
        = new PreviewColumnFill([] { return withOpacity(VelotrineChromeContext::palette().elevated, 0.35); }, m_stack);
    auto* placeholderLayout = new QVBoxLayout(placeholderFill);
    QFont callout = VelotrineTheme::systemFont(12, QFont::Normal);
    m_placeholder = plainLabel(
        tr("Playing in full screen…"), callout, VelotrineChromeContext::palette().secondaryLabel, placeholderFill);
    m_placeholder->setObjectName(QStringLiteral("fullscreenPlaceholder"));
    m_placeholder->setAlignment(Qt::AlignCenter);
    placeholderLayout->addWidget(m_placeholder);
    m_stack->addWidget(m_stage);
    m_stack->addWidget(placeholderFill);
    column->addWidget(m_stack, 1);
    column->addWidget(m_bar);

    pushInputsIfChanged();
    syncStageStack();
    m_lineTick->setInterval(kLineTickMs);
    m_lineTick->setTimerType(Qt::PreciseTimer);
    connect(m_lineTick, &QTimer::timeout, this, &EditorPreviewColumn::tickTime);
    connect(&m_clock, &PlayheadClock::playingDidChange, this, [this] {
        if (m_clock.isPlaying())
            m_lineTick->start();
        else
            m_lineTick->stop();
        tickTime();
    });
    if (m_clock.isPlaying())
        m_lineTick->start();
    connect(&controller, &EditorController::playheadChanged, this, &EditorPreviewColumn::tickTime);
    connect(&controller, &EditorController::stateChanged, this, [this] {
        pushInputsIfChanged();
        syncStageStack();
    });
    connect(&controller, &EditorController::timelineInputsChanged, this, &EditorPreviewColumn::pushInputsIfChanged);
    connect(&controller.app(), &AppState::previewRevisionChanged, this, &EditorPreviewColumn::pushInputsIfChanged);
    // The settings the stage reads reach it when they change, not at the editor's next change.
    const EditorSettingsStore* settings = &controller.app().editorSettings();
    for (auto changed : { &EditorSettingsStore::previewUsesOriginalChanged, &EditorSettingsStore::proxyMaxEdgeChanged,
             &EditorSettingsStore::showKeyframeGhostChanged, &EditorSettingsStore::keyframeGhostCountChanged })
        connect(settings, changed, this, &EditorPreviewColumn::pushInputsIfChanged);
    connect(&VelotrineChromeContext::instance(), &VelotrineChromeContext::changed, this, [this] {
        setLabelColor(m_placeholder, VelotrineChromeContext::palette().secondaryLabel);
        update();
    });
}

EditorPreviewColumn::~EditorPreviewColumn() = default;

PreviewLoader::Environment EditorPreviewColumn::withSoundLossNotice(
    PreviewLoader::Environment environment, AppState& app)
{
    if (!environment.makePlayer)
        return environment;
    environment.makePlayer = [make = std::move(environment.makePlayer), notices = QPointer<AppState>(&app)] {
        std::unique_ptr<PreviewMediaPlayer> player = make();
        if (player && notices)
            QObject::connect(player.get(), &PreviewMediaPlayer::soundOutputLost, notices.data(), [notices] {
                if (notices)
                    notices->showTransientNotice(QString::fromLatin1(kSoundLostNotice), kSoundLostNoticeSeconds);
            });
        return player;
    };
    return environment;
}

PreviewLoader::Environment EditorPreviewColumn::platformEnvironment()
{
    PreviewLoader::Environment environment;
    environment.makePlayer = [] { return std::make_unique<FFmpegPreviewMediaPlayer>(); };
    environment.probe = std::make_shared<FFmpegMediaProbe>();
    return environment;
}

void EditorPreviewColumn::pushInputsIfChanged()
{
    const EditorState& state = m_controller.state();
    AppState& app = m_controller.app();
    const EditorSettingsStore& settings = app.editorSettings();
    Pushed now;
    now.projectRevision = m_controller.timelineInputs().projectRevision;
    now.previewRevision = app.previewRevision();
    now.packageURL = app.currentPackageURL();
    const EditorSession& session = m_controller.session();
    now.selectedClipIDs = session.selectedClipIDs();
    now.selectedKeyframeIDs = session.selectedKeyframeIDs();
    now.keyDisplaySelected = session.isKeyDisplaySelected();
    now.canvasTool = state.canvasTool;
    now.playbackLoop = state.playbackLoop;
    now.playbackRange = state.activePlaybackRange();
    now.isRecordingVoiceover = m_controller.voiceoverRecorder().isRecording();
    now.compound = state.editingCompoundID();
    now.editSurface = state.editSurface;
    now.useOriginal = settings.previewUsesOriginal();
    now.proxyMaxEdge = settings.proxyMaxEdge();
    now.showGhost = settings.showKeyframeGhost();
    now.ghostCount = settings.keyframeGhostCount();
    if (m_pushed && *m_pushed == now)
        return;
    m_pushed = std::make_unique<Pushed>(now);
    ++m_inputsPushCount;

    PreviewPlayerInputs inputs;
    inputs.packageURL = now.packageURL.value_or(QString());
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
    inputs.editSurface = now.editSurface;
    if (app.currentProject()) {
        inputs.allTimelineClips = app.currentProject()->timeline.clips;
        if (now.compound)
            for (const TimelineClip& clip : inputs.allTimelineClips)
                if (clip.id == *now.compound)
                    inputs.scopeCompoundClip = clip;
    }
    EditorCanvasCallbacks::fill(inputs, m_controller);
    m_stage->setInputs(std::move(inputs));
}

void EditorPreviewColumn::paintEvent(QPaintEvent*)
{
    // The hairline's translucent colour lies over the bar colour, as on the other panes.
    QPainter(this).fillRect(rect(), VelotrineChromeContext::palette().surface);
}

void EditorPreviewColumn::syncStageStack()
{
    m_stack->setCurrentIndex(m_controller.state().showFullscreenPreview ? 1 : 0);
}

void EditorPreviewColumn::tickTime()
{
    m_bar->showTime(m_clock.isPlaying() ? m_clock.seconds() : m_controller.state().playhead);
}

} // namespace velotrine

#include "moc_EditorPreviewColumn.cpp"
