#include "Core/Commands/BatchModifyZoomsCommand.h"

#include "Core/Commands/CommandSupport.h"
#include "Core/Commands/ZoomCommandSupport.h"
#include "Core/Models/VelotrineProject.h"
#include "Core/Timeline/ZoomLayout.h"

#include <QSet>

#include <algorithm>
#include <utility>

namespace velotrine {

BatchModifyZoomsCommand::BatchModifyZoomsCommand(QList<ZoomBlock> zooms, QList<ZoomBlock> previous)
    : m_zooms(std::move(zooms))
    , m_previousZooms(std::move(previous))
{
}

void BatchModifyZoomsCommand::validate(const VelotrineProject& project) const
{
    for (const ZoomBlock& zoom : m_zooms) {
        if (!ZoomCommandSupport::findZoom(project.timeline.zooms, zoom.id))
            CommandSupport::fail(QStringLiteral("Zoom not found"));
        if (ZoomCommandSupport::isTooShort(zoom))
            CommandSupport::fail(QStringLiteral("Zoom too short"));
    }
}

void BatchModifyZoomsCommand::execute(VelotrineProject& project)
{
    m_previous.capture(project);
    for (const ZoomBlock& earlier : std::as_const(m_previousZooms))
        m_previous.putBack(earlier);
    QList<ZoomBlock>& zooms = project.timeline.zooms;
    QSet<QUuid> batch;
    double end = project.timeline.duration().seconds;
    for (const ZoomBlock& zoom : std::as_const(m_zooms)) {
        batch.insert(zoom.id);
        end = std::max(end, zoom.range.end.seconds);
    }
    QList<ZoomBlock> ordered = m_zooms;
    CommandSupport::sortZoomsByStart(ordered);
    for (const ZoomBlock& zoom : std::as_const(ordered)) {
        if (!ZoomCommandSupport::findZoom(zooms, zoom.id))
            continue;
        QSet<QUuid> others = batch;
        others.remove(zoom.id);
        ZoomBlock modified = zoom;
        modified.range = ZoomLayout::clampRange(zoom.range, zoom.id, zooms, others, end, ZoomLayout::ResizeMode::fit);
        CommandSupport::replaceZoom(zooms, modified);
    }
    CommandSupport::sortZoomsByStart(zooms);
}

void BatchModifyZoomsCommand::undo(VelotrineProject& project) { m_previous.restore(project); }

} // namespace velotrine
