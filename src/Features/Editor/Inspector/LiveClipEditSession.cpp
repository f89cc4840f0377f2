#include "Features/Editor/Inspector/LiveClipEditSession.h"

#include <QTimer>

#include <utility>

namespace velotrine {

namespace {

class QtInspectorCommitTimer final : public InspectorCommitTimer {
public:
    QtInspectorCommitTimer() { m_timer.setSingleShot(true); }
    void start(int milliseconds, std::function<void()> fire) override
    {
        QObject::disconnect(m_connection);
        m_connection = QObject::connect(&m_timer, &QTimer::timeout, std::move(fire));
        m_timer.start(milliseconds);
    }
    void stop() override { m_timer.stop(); }
    bool isActive() const override { return m_timer.isActive(); }

private:
    QTimer m_timer;
    QMetaObject::Connection m_connection;
};

} // namespace

LiveClipEditSession::LiveClipEditSession(std::unique_ptr<InspectorCommitTimer> timer, QObject* parent)
    : QObject(parent)
    , m_timer(timer ? std::move(timer) : std::make_unique<QtInspectorCommitTimer>())
{
}

LiveClipEditSession::~LiveClipEditSession() { m_timer->stop(); }

void LiveClipEditSession::emitEdit(const TimelineClip& edited, CommitMode mode)
{
    if (!m_baseline)
        m_baseline = m_live ? *m_live : edited;
    m_live = edited;
    if (m_callbacks.onLive) {
        const auto onLive = m_callbacks.onLive;
        m_callingOut = true;
        onLive(edited);
        m_callingOut = false;
    }
    if (mode == CommitMode::immediately)
        commitNow();
    else
        m_timer->start(kStyleCommitDebounceMs, [this] { commitNow(); });
}

void LiveClipEditSession::commitNow()
{
    m_timer->stop();
    // Taken out first, so a request that comes back during the call cannot commit twice.
    const std::optional<TimelineClip> before = std::exchange(m_baseline, std::nullopt);
    if (!before || !m_live || !m_callbacks.onCommit)
        return;
    const auto onCommit = m_callbacks.onCommit;
    const TimelineClip after = *m_live;
    m_callingOut = true;
    onCommit(*before, after);
    m_callingOut = false;
}

void LiveClipEditSession::commitDirect(const TimelineClip& before, const TimelineClip& after)
{
    commitNow();
    m_live = after;
    if (!m_callbacks.onCommit)
        return;
    const auto onCommit = m_callbacks.onCommit;
    m_callingOut = true;
    onCommit(before, after);
    m_callingOut = false;
}

void LiveClipEditSession::hostClipChanged(const TimelineClip& host)
{
    if (!m_baseline)
        m_live = host;
}

void LiveClipEditSession::clipIdentityChanged(const TimelineClip& host)
{
    commitNow();
    m_live = host;
}

void LiveClipEditSession::flush()
{
    if (!m_callingOut)
        commitNow();
}

} // namespace velotrine

#include "moc_LiveClipEditSession.cpp"
