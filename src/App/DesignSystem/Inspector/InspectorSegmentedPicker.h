#pragma once

#include "App/DesignSystem/Inspector/InspectorChoiceBar.h"

namespace velotrine {

// The same row for text options: labels shrink to 0.75 and then elide, inset 6, and
// the row has no tooltip.
class InspectorSegmentedPicker : public InspectorChoiceBar {
    Q_OBJECT

public:
    InspectorSegmentedPicker(const QString& title, std::vector<Choice> options, QWidget* parent = nullptr);
};

} // namespace velotrine
