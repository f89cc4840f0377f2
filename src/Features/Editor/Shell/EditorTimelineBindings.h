#pragma once

#include "Features/Timeline/Panel/TimelineBindings.h"

#include <QObject>

namespace velotrine {

class EditorController;

// The editor's half of the timeline panel's two-way values: it owns the bindings the panel
// points to, copies the editor's state and preferences into them after every change, and
// turns each write of the panel into the editor's own change (the zoom through its delayed
// save, snapping through its playhead snap, the preferences through their store). Main thread.
class EditorTimelineBindings : public QObject {
    Q_OBJECT

public:
    explicit EditorTimelineBindings(EditorController& controller, QObject* parent = nullptr);

    TimelineBindings& bindings() { return m_bindings; }

    // Copies the editor's values in; the panel hears one signal per changed value.
    void push();
    // Only the playhead (on every playback tick).
    void pushPlayhead();

private:
    void pull();

    EditorController& m_controller;
    TimelineBindings m_bindings;
    bool m_pushing = false;
    bool m_pulling = false;
};

} // namespace velotrine
