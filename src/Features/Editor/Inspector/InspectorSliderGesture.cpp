#include "Features/Editor/Inspector/InspectorSliderGesture.h"

#include "App/DesignSystem/Inspector/InspectorSlider.h"

namespace velotrine {

InspectorSliderGesture::InspectorSliderGesture(InspectorSlider* slider, Handlers handlers)
    : QObject(slider)
    , m_slider(slider)
    , m_handlers(std::move(handlers))
{
    connect(slider, &InspectorSlider::dragStarted, this, [this] {
        m_dragging = true;
        m_last.reset();
        if (m_handlers.started)
            m_handlers.started();
    });
    connect(slider, &InspectorSlider::valueEdited, this, [this](double value) {
        if (m_slider)
            m_slider->setValue(value);
        if (m_dragging) {
            m_last = value;
            if (m_handlers.live)
                m_handlers.live(value);
        } else if (m_handlers.typed) {
            m_handlers.typed(value);
        }
    });
    connect(slider, &InspectorSlider::dragFinished, this, [this] {
        m_dragging = false;
        if (const std::optional<double> last = std::exchange(m_last, std::nullopt); last && m_handlers.released)
            m_handlers.released(*last);
    });
}

void InspectorSliderGesture::show(double value)
{
    if (!m_dragging && m_slider)
        m_slider->setValue(value);
}

} // namespace velotrine

#include "moc_InspectorSliderGesture.cpp"
