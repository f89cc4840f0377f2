#include "Core/Commands/ModifyZoomCommand.h"

#include "Core/Commands/CommandSupport.h"
#include "Core/Commands/ZoomCommandSupport.h"
#include "Core/Models/VelotrineProject.h"
#include "Core/Timeline/ZoomLayout.h"

#include <algorithm>
#include <utility>

namespace velotrine {

ModifyZoomCommand::ModifyZoomCommand(ZoomBlock zoom, std::optional<ZoomBlock> previous)
    : m_zoom(std::move(zoom))
    , m_previousZoom(std::move(previous))
{
}

void ModifyZoomCommand::validate(const VelotrineProject& project) const
{
    if (!ZoomCommandSupport::findZoom(project.timeline.zooms, m_zoom.id))
        CommandSupport::fail(QStringLiteral("Zoom not found"));
}

void ModifyZoomCommand::execute(VelotrineProject& project)
{
    m_previous.capture(project);
    if (m_previousZoom)
        m_previous.putBack(*m_previousZoom);
    QList<ZoomBlock>& zooms = project.timeline.zooms;
    if (!ZoomCommandSupport::findZoom(zooms, m_zoom.id))
        return;
    const double end = std::max(project.timeline.duration().seconds, m_zoom.range.end.seconds);
    ZoomBlock modified = m_zoom;
    modified.range = ZoomLayout::clampRange(m_zoom.range, m_zoom.id, zooms, {}, end, ZoomLayout::ResizeMode::fit);
    CommandSupport::replaceZoom(zooms, modified);
    CommandSupport::sortZoomsByStart(zooms);
}

void ModifyZoomCommand::undo(VelotrineProject& project) { m_previous.restore(project); }

} // namespace velotrine
