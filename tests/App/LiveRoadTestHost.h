#pragma once

#include "App/AppState.h"
#include "Core/Commands/EditorCommand.h"

#include <QObject>

#include <functional>
#include <memory>

namespace velotrine::test {

// Drives an inspector control into the application state's live road as the inspectors
// do: dragStarted begins a live edit of `key`, a value during the pair is a live step,
// dragFinished finishes the edit, and a value outside any pair is one whole command.
class LiveRoadTestHost : public QObject {
public:
    // A live step of `value` on the project as it is shown now.
    using Step = std::function<void(AppState&, double value)>;
    // The one command of a change outside a drag.
    using Whole = std::function<std::shared_ptr<EditorCommand>(const VelotrineProject&, double value)>;

    LiveRoadTestHost(AppState& state, LiveEditKey key, Step step, Whole whole)
        : m_state(state)
        , m_key(std::move(key))
        , m_step(std::move(step))
        , m_whole(std::move(whole))
    {
    }

    template <typename Control> void bindPair(Control* control)
    {
        connect(control, &Control::dragStarted, this, [this] {
            ++starts;
            m_dragging = true;
            m_state.beginLiveEdit(m_key);
        });
        connect(control, &Control::dragFinished, this, [this] {
            ++finishes;
            m_dragging = false;
            m_state.finishLiveEdit();
        });
    }

    // The control's value signal (or callback) lands here.
    void value(double value)
    {
        if (!m_state.currentProject())
            return;
        if (m_dragging)
            m_step(m_state, value);
        else
            m_state.perform(m_whole(*m_state.currentProject(), value));
    }

    bool isDragging() const { return m_dragging; }

    int starts = 0;
    int finishes = 0;

private:
    AppState& m_state;
    LiveEditKey m_key;
    Step m_step;
    Whole m_whole;
    bool m_dragging = false;
};

} // namespace velotrine::test
