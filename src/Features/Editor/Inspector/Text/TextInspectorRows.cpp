#include "Features/Editor/Inspector/Text/TextInspectorRows.h"

namespace velotrine {

InspectorSlider* textInspectorSlider(InspectorSlider::Options options, std::function<void(double value)> edited)
{
    auto* slider = new InspectorSlider(std::move(options));
    QObject::connect(slider, &InspectorSlider::valueEdited, slider, [edited = std::move(edited)](double value) {
        const auto copy = edited;
        copy(value);
    });
    return slider;
}

void showTextSliderValue(const QPointer<InspectorSlider>& slider, double value)
{
    if (slider && !slider->isDragging())
        slider->setValue(value);
}

} // namespace velotrine
