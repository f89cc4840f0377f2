#pragma once

#include "Core/Models/TimelineClip.h"

#include <optional>
#include <utility>

namespace velotrine {

// One press-to-release of a layer inspector's control: the clip from before the press,
// and the latest step, from which the next step is computed. The inspector sends each step
// live and, at the release, one commit from `before` to the last step. Main thread.
class LiveClipGesture {
public:
    void begin(const TimelineClip& before)
    {
        m_before = before;
        m_live = before;
        m_moved = false;
    }
    bool isActive() const { return m_before.has_value(); }
    // The latest step, or the clip from before the press; only while active.
    const TimelineClip& live() const { return *m_live; }
    void step(const TimelineClip& edited)
    {
        m_live = edited;
        m_moved = true;
    }
    // (before, after) when a step was made; ends the gesture either way.
    std::optional<std::pair<TimelineClip, TimelineClip>> finish()
    {
        std::optional<std::pair<TimelineClip, TimelineClip>> result;
        if (m_before && m_moved)
            result = std::make_pair(*m_before, *m_live);
        m_before.reset();
        m_live.reset();
        m_moved = false;
        return result;
    }

private:
    std::optional<TimelineClip> m_before;
    std::optional<TimelineClip> m_live;
    bool m_moved = false;
};

} // namespace velotrine
