#include "Features/Editor/Fullscreen/FullscreenPreviewWindow.h"

#include "App/DesignSystem/EditorTypingSession.h"
#include "App/DesignSystem/FastTooltip.h"
#include "App/DesignSystem/GlyphHitButton.h"
#include "Core/UI/VelotrinePalette.h"
#include "Core/UI/VelotrineTheme.h"
#include "Features/Editor/Preview/PreviewPlayer.h"
#include "Features/Editor/Preview/PreviewPlayerState.h"
#include "Features/Editor/Preview/PreviewSessionEdits.h"
#include "Features/EditorSession/EditorSession.h"
#include "Features/EditorSession/PlayheadClock.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>
#include <utility>

namespace velotrine {

namespace {

// A row on a black capsule at 45 %.
class FullscreenCapsule final : public QWidget {
public:
    FullscreenCapsule(int horizontal, int vertical, QWidget* parent)
        : QWidget(parent)
    {
        auto* row = new QHBoxLayout(this);
        row->setContentsMargins(horizontal, vertical, horizontal, vertical);
        row->setSpacing(8);
    }
    QHBoxLayout* row() const { return static_cast<QHBoxLayout*>(layout()); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath capsule;
        const QRectF r = QRectF(rect());
        capsule.addRoundedRect(r, r.height() / 2, r.height() / 2);
        painter.fillPath(capsule, withOpacity(Qt::black, 0.45));
    }
};

QLabel* fullscreenWhiteLabel(const QString& text, double opacity, const QFont& font, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setFont(font);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, withOpacity(Qt::white, opacity));
    label->setPalette(palette);
    label->setTextFormat(Qt::PlainText);
    return label;
}

PreviewLoader::Environment fullscreenEnvironment(const FullscreenPreviewRequest& request)
{
    return request.environment;
}

} // namespace

QString FullscreenPreviewWindow::timecode(double seconds)
{
    const double t = std::isfinite(seconds) && seconds > 0 ? seconds : 0.0;
    const long long whole = static_cast<long long>(std::floor(t));
    const int frames = std::clamp(int(std::floor((t - double(whole)) * 30)), 0, 29);
    return QString::asprintf("%02lld:%02lld:%02d", whole / 60, whole % 60, frames);
}

FullscreenPreviewWindow::FullscreenPreviewWindow(
    const FullscreenPreviewRequest& request, std::function<void()> toggle, std::function<void()> exit, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint)
    , m_request(request)
{
    setWindowTitle(QStringLiteral("Preview"));
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFocusPolicy(Qt::StrongFocus);
    EditorSession& session = *m_request.session;
    session.typing().attach(this);
    m_stage = new PreviewPlayer(session, fullscreenEnvironment(m_request), this);

    PreviewPlayerInputs inputs;
    inputs.packageURL = m_request.packageURL;
    inputs.project = m_request.project;
    inputs.previewRevision = m_request.previewRevision;
    inputs.useOriginalPreview = m_request.useOriginalPreview;
    inputs.proxyMaxEdge = m_request.proxyMaxEdge;
    inputs.playbackLoop = m_request.playbackLoop;
    inputs.playbackRange = m_request.playbackRange;
    // No selection, so the ghost preference shows nothing.
    inputs.showKeyframeGhost = true;
    inputs.keyframeGhostCount = 1;
    inputs.canvasTool = CanvasEditTool::select;
    inputs.presentationPreview = true;
    m_stage->setInputs(std::move(inputs));

    // The control bar.
    m_bar = new QWidget(this);
    auto* bar = new QHBoxLayout(m_bar);
    bar->setContentsMargins(kBarPadding, kBarPadding, kBarPadding, kBarPadding);
    bar->setSpacing(0);
    auto* timeCapsule = new FullscreenCapsule(10, 7, m_bar);
    const QFont mono = VelotrineTheme::systemFont(12, QFont::Medium, true);
    m_play = new GlyphHitButton(Lucide::Icon::play, 14, 2.2, QString(), timeCapsule);
    m_play->setColor(QColor(Qt::white));
    m_time = fullscreenWhiteLabel(QString(), 0.85, mono, timeCapsule);
    m_total = fullscreenWhiteLabel(QString(), 0.55, mono, timeCapsule);
    timeCapsule->row()->addWidget(m_play);
    timeCapsule->row()->addWidget(m_time);
    timeCapsule->row()->addWidget(fullscreenWhiteLabel(QStringLiteral("/"), 0.35, mono, timeCapsule));
    timeCapsule->row()->addWidget(m_total);
    auto* exitCapsule = new FullscreenCapsule(10, 6, m_bar);
    exitCapsule->row()->addWidget(fullscreenWhiteLabel(
        QStringLiteral("Esc to exit"), 0.7, VelotrineTheme::systemFont(11, QFont::Normal), exitCapsule));
    m_exit = new GlyphHitButton(Lucide::Icon::x, 11, 2.4, QString(), exitCapsule);
    m_exit->setColor(withOpacity(Qt::white, 0.9));
    m_exit->setFixedSize(22, 22);
    FastTooltip::install(m_exit, QStringLiteral("Exit full screen"), 0.5);
    exitCapsule->row()->addWidget(m_exit);
    bar->addWidget(timeCapsule, 0, Qt::AlignVCenter);
    bar->addSpacing(12);
    bar->addStretch(1);
    bar->addWidget(exitCapsule, 0, Qt::AlignVCenter);
    connect(m_play, &QAbstractButton::clicked, this, [toggle] {
        if (toggle)
            toggle();
    });
    connect(m_exit, &QAbstractButton::clicked, this, [exit] {
        if (exit)
            exit();
    });

    // The stage plays the session itself; the bar shows its time and play state.
    connect(&session, &EditorSession::stateChanged, this, &FullscreenPreviewWindow::showTime);
    connect(&session, &EditorSession::playheadChanged, this, &FullscreenPreviewWindow::showTime);
    m_timeTick.setInterval(33);
    connect(&m_timeTick, &QTimer::timeout, this, [this] { showTime(); });
    showTime();
}

FullscreenPreviewWindow::~FullscreenPreviewWindow()
{
    // Before the rest of the window: the stage resigns from the session's bridge.
    delete m_stage;
}

void FullscreenPreviewWindow::showTime()
{
    const EditorState& state = m_request.session->state();
    const bool playing = state.isPlaying;
    PlayheadClock& clock = m_request.session->clock();
    const double now = clock.isPlaying() ? clock.seconds() : state.playhead;
    m_time->setText(timecode(now));
    const double total = m_request.project ? m_request.project->timeline.duration().seconds : 0.0;
    m_total->setText(timecode(total));
    m_play->setGlyph(playing ? Lucide::Icon::pause : Lucide::Icon::play);
    if (playing && !m_timeTick.isActive())
        m_timeTick.start();
    else if (!playing && m_timeTick.isActive())
        m_timeTick.stop();
}

QString FullscreenPreviewWindow::timeText() const { return m_time->text(); }

QString FullscreenPreviewWindow::totalText() const { return m_total->text(); }

void FullscreenPreviewWindow::paintEvent(QPaintEvent*) { QPainter(this).fillRect(rect(), Qt::black); }

void FullscreenPreviewWindow::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    m_stage->setGeometry(rect());
    m_bar->setGeometry(0, 0, width(), m_bar->sizeHint().height());
    m_bar->raise();
}

void FullscreenPreviewWindow::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Entering full screen starts playback.
    PreviewSessionEdits::setPlaying(*m_request.session, true);
}

} // namespace velotrine

#include "moc_FullscreenPreviewWindow.cpp"
