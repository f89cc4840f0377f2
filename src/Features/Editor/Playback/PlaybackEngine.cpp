#include "Features/Editor/Playback/PlaybackEngine.h"

#include "Features/Editor/Playback/PlayheadClock.h"

namespace velotrine {

PlaybackEngine::PlaybackEngine(PlayheadClock& clock)
    : m_clock(clock)
{
}

PlaybackEngine& PlaybackEngine::shared()
{
    static PlaybackEngine* engine = new PlaybackEngine(PlayheadClock::shared());
    return *engine;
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
