#include "Features/EditorSession/PlaybackEngine.h"

#include "Features/EditorSession/PlayheadClock.h"

namespace velotrine {

PlaybackEngine::PlaybackEngine(PlayheadClock& clock)
    : m_clock(clock)
{
}

void PlaybackEngine::pause()
{
    if (m_clock.isPlaying())
        m_clock.stopPlaying(std::nullopt);
    // Copies: an action may install others while it runs.
    if (Action freeze = freezePlayhead)
        freeze();
    if (Action pauseAction = pauseNow)
        pauseAction();
}

} // namespace velotrine
