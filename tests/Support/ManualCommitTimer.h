#pragma once

#include "Features/Editor/Inspector/LiveClipEditSession.h"

namespace velotrine::test {

// A commit timer the test moves by hand: advance(ms) fires it once its interval has passed
// since the last start. `state` outlives the timer the session owns.
class ManualCommitTimer final : public InspectorCommitTimer {
public:
    struct State {
        int nowMs = 0;
        std::optional<int> dueMs;
        std::function<void()> fire;
        int starts = 0;
    };

    explicit ManualCommitTimer(State& state)
        : m_state(state)
    {
    }
    void start(int milliseconds, std::function<void()> fire) override
    {
        m_state.dueMs = m_state.nowMs + milliseconds;
        m_state.fire = std::move(fire);
        ++m_state.starts;
    }
    void stop() override { m_state.dueMs.reset(); }
    bool isActive() const override { return m_state.dueMs.has_value(); }

    static void advance(State& state, int milliseconds)
    {
        state.nowMs += milliseconds;
        if (state.dueMs && *state.dueMs <= state.nowMs) {
            state.dueMs.reset();
            const auto fire = state.fire;
            fire();
        }
    }

private:
    State& m_state;
};

} // namespace velotrine::test
