#include "Features/Editor/Preview/CanvasManipulationContext.h"

#include "Core/Models/CanvasSettings.h"
#include "Features/EditorSession/CanvasSnapSession.h"

#include <cmath>

namespace velotrine {

CanvasSnapConfig CanvasSnapConfig::forCanvas(const CanvasSettings& canvas, CanvasSnapSession* session)
{
    CanvasSnapConfig config;
    config.guides = canvas.guides;
    config.enabled = canvas.snapToGuides;
    config.threshold = canvas.snapThreshold;
    config.session = session;
    return config;
}

bool CanvasSnapConfig::operator==(const CanvasSnapConfig& other) const
{
    return guides == other.guides && enabled == other.enabled
        && std::abs(threshold - other.threshold) < kThresholdTolerance;
}

void CanvasSnapConfig::publish(std::optional<double> vertical, std::optional<double> horizontal) const
{
    if (!session)
        return;
    session->setActiveVertical(vertical);
    session->setActiveHorizontal(horizontal);
}

CanvasManipulationContext CanvasManipulationContext::make(const PreviewPlayerInputs& inputs, double viewScale,
    bool moveInteractive, const CanvasBridgeMoveSession& moveSession, CanvasSnapSession* snapSession)
{
    CanvasManipulationContext context;
    if (inputs.project)
        context.snap = CanvasSnapConfig::forCanvas(inputs.project->canvas, snapSession);
    else
        context.snap.session = snapSession;
    context.bridgeMove = moveInteractive && moveSession.isDragging();
    context.viewScale = inputs.presentationPreview ? 1.0 : viewScale;
    context.rotateAutoEngage = inputs.rotateAutoEngage;
    return context;
}

} // namespace velotrine
