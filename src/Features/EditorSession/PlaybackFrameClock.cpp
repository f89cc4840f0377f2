#include "Features/EditorSession/PlaybackFrameClock.h"

#include "Features/EditorSession/PlaybackEngine.h"
#include "Features/EditorSession/PlaybackTicker.h"

#include <QPointer>
#include <QScreen>
#include <QWindow>

namespace velotrine {

PlaybackFrameClock::PlaybackFrameClock(PlaybackEngine& engine, QWidget* parent)
    : QWidget(parent)
    , m_engine(engine)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
    setFixedSize(0, 0);
    registerWithHub();
}

PlaybackFrameClock::~PlaybackFrameClock() { PlaybackTicker::shared().detach(this); }

void PlaybackFrameClock::configure(bool active, Action onFrame, Action onPlay, Action onPause)
{
    m_onFrame = std::move(onFrame);
    m_onPlay = std::move(onPlay);
    m_onPause = std::move(onPause);
    registerWithHub();
    setActive(active);
}

void PlaybackFrameClock::setActive(bool active)
{
    if (m_wantsRunning == active)
        return;
    m_wantsRunning = active;
    if (m_shown)
        PlaybackTicker::shared().refresh();
}

FrameRateRange PlaybackFrameClock::frameRateRange() const
{
    const QWidget* top = window();
    const QWindow* handle = top ? top->windowHandle() : nullptr;
    const QScreen* screen = handle ? handle->screen() : nullptr;
    if (!screen)
        return FrameRateRange::forScreenRefreshRate(std::nullopt);
    return FrameRateRange::forScreenRefreshRate(screen->refreshRate());
}

void PlaybackFrameClock::tick(std::optional<double> lateSeconds)
{
    if (!m_wantsRunning)
        return;
    if (PlaybackEngine::Action render = m_engine.renderPlayhead)
        render();
    Action frame = m_onFrame;
    if (!frame)
        return;
    m_tickLateness = lateSeconds;
    const QPointer<PlaybackFrameClock> self(this); // the frame may close the window
    frame();
    if (self)
        m_tickLateness.reset();
}

void PlaybackFrameClock::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    m_shown = true;
    followScreen();
    registerWithHub();
    PlaybackTicker::shared().attach(this);
}

void PlaybackFrameClock::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    m_shown = false;
    disconnect(m_screenConnection);
    PlaybackTicker::shared().detach(this);
}

void PlaybackFrameClock::followScreen()
{
    disconnect(m_screenConnection);
    if (QWindow* handle = window() ? window()->windowHandle() : nullptr)
        m_screenConnection = connect(handle, &QWindow::screenChanged, this, [] { PlaybackTicker::shared().refresh(); });
}

void PlaybackFrameClock::registerWithHub()
{
    const QPointer<PlaybackFrameClock> self(this);
    m_engine.playNow = [self] {
        if (self && self->m_onPlay)
            Action(self->m_onPlay)();
    };
    m_engine.pauseNow = [self] {
        if (self && self->m_onPause)
            Action(self->m_onPause)();
    };
    m_engine.scrubPreview = [self] {
        if (self && self->m_onFrame)
            Action(self->m_onFrame)();
    };
}

} // namespace velotrine

#include "moc_PlaybackFrameClock.cpp"
