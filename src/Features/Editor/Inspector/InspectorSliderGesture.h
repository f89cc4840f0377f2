#pragma once

#include <QObject>
#include <QPointer>

#include <functional>
#include <optional>

namespace velotrine {

class InspectorSlider;

// Sorts a slider's edits into the roads an inspector reports them on: a press of the
// track or a scrub of the value box is a drag (started, then each value live, then the last
// value once at the release); a typed, keyboard or wheel value is one whole change. Every
// value is shown on the slider at once, so the value box follows the knob while the inputs
// still hold the value from before the drag. Refreshes skip the slider while isDragging().
// Lives as a child of the slider. Main thread.
class InspectorSliderGesture : public QObject {
    Q_OBJECT

public:
    struct Handlers {
        std::function<void()> started;
        std::function<void(double value)> live;
        // The drag's last value; not called for a drag that moved nothing.
        std::function<void(double value)> released;
        std::function<void(double value)> typed;
    };

    InspectorSliderGesture(InspectorSlider* slider, Handlers handlers);

    bool isDragging() const { return m_dragging; }
    // Shows `value` unless a drag runs.
    void show(double value);

private:
    QPointer<InspectorSlider> m_slider;
    Handlers m_handlers;
    bool m_dragging = false;
    std::optional<double> m_last;
};

} // namespace velotrine
