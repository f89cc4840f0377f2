#include "Features/EditorSession/PlayheadClock.h"

#include "Core/Utilities/HostClock.h"

#include <QCoreApplication>
#include <QThread>

#include <algorithm>
#include <cmath>

namespace velotrine {

namespace {

void assertMainThread()
{
    Q_ASSERT(!QCoreApplication::instance() || QThread::currentThread() == QCoreApplication::instance()->thread());
}

} // namespace

PlayheadClock::PlayheadClock() { assertMainThread(); }

double PlayheadClock::currentSeconds(double hostTime) const
{
    assertMainThread();
    if (m_isPlaying && !m_isScrubbing)
        return m_mediaAtAnchor + (hostTime - m_hostAtAnchor) * m_rate;
    return m_mediaAtAnchor;
}

double PlayheadClock::seconds() const { return currentSeconds(HostClock::now()); }

void PlayheadClock::startPlaying(double media, double rate)
{
    assertMainThread();
    m_mediaAtAnchor = media;
    m_hostAtAnchor = HostClock::now();
    m_rate = std::max(rate, kMinimumRate);
    m_isPlaying = true;
    emit playingDidChange();
}

void PlayheadClock::stopPlaying(std::optional<double> media)
{
    assertMainThread();
    const double now = HostClock::now();
    const double stop = media ? *media : currentSeconds(now);
    m_mediaAtAnchor = stop;
    m_hostAtAnchor = now;
    m_isPlaying = false;
    emit playingDidChange();
}

void PlayheadClock::reconcile(double media, double hardThreshold, double /*softThreshold*/)
{
    assertMainThread();
    const double now = HostClock::now();
    if (!m_isPlaying || m_isScrubbing) {
        m_mediaAtAnchor = media;
        m_hostAtAnchor = now;
        return;
    }
    const double difference = std::abs(media - currentSeconds(now));
    // A tiny allowance keeps a drift of exactly the threshold from losing to rounding.
    if (difference >= hardThreshold - 1e-9) {
        m_mediaAtAnchor = media;
        m_hostAtAnchor = now;
    }
}

void PlayheadClock::park(double media)
{
    assertMainThread();
    m_mediaAtAnchor = media;
    m_hostAtAnchor = HostClock::now();
}

void PlayheadClock::setScrubbing(bool scrubbing)
{
    assertMainThread();
    m_isScrubbing = scrubbing;
}

void PlayheadClock::setScrubPaneX(std::optional<double> x)
{
    assertMainThread();
    m_scrubPaneX = x;
}

} // namespace velotrine

#include "moc_PlayheadClock.cpp"
