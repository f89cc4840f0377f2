#pragma once

#include "App/DesignSystem/Inspector/InspectorSlider.h"

#include <QPointer>

#include <cmath>
#include <functional>

namespace velotrine {

class InspectorSettingGroup;

// A slider row whose every edit goes to `edited`.
InspectorSlider* textInspectorSlider(InspectorSlider::Options options, std::function<void(double value)> edited);
// Widens a row's label to its whole title, for the few titles longer than the label column
// ("Letter spacing", "Paragraph spacing", "Stroke align"), which would otherwise be cut.
void fitTextRowLabel(QWidget* row);
// Shows `value` unless the user is dragging this slider.
void showTextSliderValue(const QPointer<InspectorSlider>& slider, double value);
// A whole number from a slider, halves away from zero.
inline qint64 textInspectorWholeNumber(double value) { return std::isfinite(value) ? std::llround(value) : 0; }

} // namespace velotrine
