#pragma once

#include "App/DesignSystem/Inspector/InspectorSlider.h"
#include "Features/Editor/Inspector/InspectorSliderGesture.h"

#include <functional>

namespace velotrine {

// A slider row tied to one value of an inspector: `read` gives what it shows, the gesture's
// handlers what its edits do. refresh() shows `read` unless the slider is being dragged.
// Lives as a child of the slider. Main thread.
class InspectorBoundSlider : public QObject {
public:
    InspectorBoundSlider(
        InspectorSlider::Options options, std::function<double()> read, InspectorSliderGesture::Handlers handlers)
        : m_slider(new InspectorSlider(std::move(options)))
        , m_read(std::move(read))
    {
        setParent(m_slider);
        m_gesture = new InspectorSliderGesture(m_slider, std::move(handlers));
        refresh();
    }

    // Every edit, dragged or typed, goes to `write`.
    static InspectorSliderGesture::Handlers writingEveryValue(std::function<void(double)> write)
    {
        return { {}, write, {}, write };
    }

    InspectorSlider* slider() const { return m_slider; }
    void refresh() { m_gesture->show(m_read()); }

private:
    InspectorSlider* m_slider;
    InspectorSliderGesture* m_gesture;
    std::function<double()> m_read;
};

} // namespace velotrine
