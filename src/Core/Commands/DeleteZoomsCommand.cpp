#include "Core/Commands/DeleteZoomsCommand.h"

#include "Core/Commands/CommandSupport.h"
#include "Core/Models/VelotrineProject.h"

#include <QSet>

#include <algorithm>
#include <utility>

namespace velotrine {

DeleteZoomsCommand::DeleteZoomsCommand(QList<QUuid> zoomIDs)
    : m_zoomIDs(std::move(zoomIDs))
{
}

void DeleteZoomsCommand::validate(const VelotrineProject& project) const
{
    const QSet<QUuid> ids(m_zoomIDs.cbegin(), m_zoomIDs.cend());
    const QList<ZoomBlock>& zooms = project.timeline.zooms;
    if (std::none_of(zooms.cbegin(), zooms.cend(), [&](const ZoomBlock& zoom) { return ids.contains(zoom.id); }))
        CommandSupport::fail(QStringLiteral("No zooms to delete"));
}

void DeleteZoomsCommand::execute(VelotrineProject& project)
{
    validate(project);
    m_previous.capture(project);
    const QSet<QUuid> ids(m_zoomIDs.cbegin(), m_zoomIDs.cend());
    project.timeline.zooms.removeIf([&](const ZoomBlock& zoom) { return ids.contains(zoom.id); });
}

void DeleteZoomsCommand::undo(VelotrineProject& project) { m_previous.restore(project); }

} // namespace velotrine
