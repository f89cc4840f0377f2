#include "App/DesignSystem/Inspector/InspectorSegmentedPicker.h"

namespace velotrine {

InspectorSegmentedPicker::InspectorSegmentedPicker(const QString& title, std::vector<Choice> options, QWidget* parent)
    : InspectorChoiceBar(title, std::move(options), std::nullopt, 0.75, 6, parent)
{
}

} // namespace velotrine

#include "moc_InspectorSegmentedPicker.cpp"
