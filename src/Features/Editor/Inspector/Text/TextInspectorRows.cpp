#include "Features/Editor/Inspector/Text/TextInspectorRows.h"

#include "App/DesignSystem/Inspector/InspectorRowLabel.h"
#include "Core/UI/VelotrineTheme.h"

#include <QFontMetrics>

#include <algorithm>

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

void fitTextRowLabel(QWidget* row)
{
    InspectorRowLabel* label = row->findChild<InspectorRowLabel*>();
    if (!label)
        return;
    const int natural = QFontMetrics(InspectorRowLabel::captionFont()).horizontalAdvance(label->title()) + 2;
    label->setFixedWidth(std::max(VelotrineTheme::kInspectorLabelWidth, natural));
}

void showTextSliderValue(const QPointer<InspectorSlider>& slider, double value)
{
    if (slider && !slider->isDragging())
        slider->setValue(value);
}

} // namespace velotrine
