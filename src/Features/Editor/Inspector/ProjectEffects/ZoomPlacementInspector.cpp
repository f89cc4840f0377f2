#include "Features/Editor/Inspector/ProjectEffects/ZoomPlacementInspector.h"

#include "Features/Editor/Framing/ZoomPlacementPreview.h"
#include "Features/Editor/Inspector/InspectorCallback.h"

#include <QVBoxLayout>

namespace velotrine {

ZoomPlacementInspector::ZoomPlacementInspector(const ZoomPlacementInspectorInputs& inputs, QWidget* parent)
    : InspectorViewOf(parent)
    , m_preview(new ZoomPlacementPreview(this))
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(10, 0, 10, 0);
    column->addWidget(m_preview);
    m_preview->setOnPlace([this](double x, double y) { callInspector(m_inputs.onPlace, x, y); });
    setInputs(inputs);
}

void ZoomPlacementInspector::setInputs(const ZoomPlacementInspectorInputs& inputs)
{
    m_inputs = inputs;
    ZoomPlacementPreview::Inputs shown;
    shown.packageURL = inputs.preview.packageURL.value_or(QString());
    if (inputs.project)
        shown.project = *inputs.project;
    shown.time = inputs.time;
    shown.targetX = inputs.targetX;
    shown.targetY = inputs.targetY;
    shown.strength = inputs.strength;
    shown.useOriginalPreview = inputs.preview.useOriginalPreview;
    shown.proxyMaxEdge = inputs.preview.proxyMaxEdge;
    shown.clock = inputs.preview.clock;
    shown.showsChrome = inputs.showsChrome;
    m_preview->setInputs(std::move(shown));
}

} // namespace velotrine

#include "moc_ZoomPlacementInspector.cpp"
