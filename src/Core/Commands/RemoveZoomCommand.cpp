#include "Core/Commands/RemoveZoomCommand.h"

#include "Core/Commands/CommandSupport.h"
#include "Core/Commands/ZoomCommandSupport.h"
#include "Core/Models/VelotrineProject.h"

namespace velotrine {

RemoveZoomCommand::RemoveZoomCommand(QUuid zoomID)
    : m_zoomID(zoomID)
{
}

void RemoveZoomCommand::validate(const VelotrineProject& project) const
{
    if (!ZoomCommandSupport::findZoom(project.timeline.zooms, m_zoomID))
        CommandSupport::fail(QStringLiteral("Zoom not found"));
}

void RemoveZoomCommand::execute(VelotrineProject& project)
{
    m_previous.capture(project);
    project.timeline.zooms.removeIf([&](const ZoomBlock& zoom) { return zoom.id == m_zoomID; });
}

void RemoveZoomCommand::undo(VelotrineProject& project) { m_previous.restore(project); }

} // namespace velotrine
