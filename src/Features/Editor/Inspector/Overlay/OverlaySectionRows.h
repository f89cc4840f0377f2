#pragma once

#include "Features/Editor/Inspector/InspectorBoundSlider.h"

#include <functional>

class QVBoxLayout;

namespace velotrine {

class OverlayClipInspectorModel;

// The rows every media layer section builds the same way. Main thread.
namespace OverlaySectionRows {

// A slider on the drag road: a press begins the model's drag, every value (dragged or
// typed) goes to `write`, and the release finishes the drag.
InspectorBoundSlider* slider(OverlayClipInspectorModel& model, InspectorSlider::Options options,
    std::function<double()> read, std::function<void(double)> write);
InspectorSlider::Options options(const QString& title, double lower, double upper, int decimals = 0,
    const QString& suffix = {}, double displayScale = 1);
InspectorSlider::Options percent(const QString& title, double lower, double upper);
// The column of a section's groups, 12 apart.
QVBoxLayout* column(QWidget* section);
// Hooks a held control's pair of drag signals to the model's drag.
template <typename Control> void followDrag(Control* control, OverlayClipInspectorModel& model);

} // namespace OverlaySectionRows

} // namespace velotrine

#include "Features/Editor/Inspector/Overlay/OverlayClipInspectorModel.h"

template <typename Control>
void velotrine::OverlaySectionRows::followDrag(Control* control, OverlayClipInspectorModel& model)
{
    QObject::connect(control, &Control::dragStarted, control, [&model] { model.beginDrag(); });
    QObject::connect(control, &Control::dragFinished, control, [&model] { model.finishDrag(); });
}
