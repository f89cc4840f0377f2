#include "Core/Commands/ZoomListSnapshot.h"

#include "Core/Commands/CommandSupport.h"
#include "Core/Models/VelotrineProject.h"

namespace velotrine {

void ZoomListSnapshot::capture(const VelotrineProject& project) { m_zooms = project.timeline.zooms; }

void ZoomListSnapshot::putBack(const ZoomBlock& earlier)
{
    if (!m_zooms)
        return;
    for (ZoomBlock& zoom : *m_zooms) {
        if (zoom.id == earlier.id) {
            zoom = earlier;
            return;
        }
    }
}

void ZoomListSnapshot::restore(VelotrineProject& project) const
{
    if (!m_zooms)
        CommandSupport::fail(QStringLiteral("Nothing to undo"));
    project.timeline.zooms = *m_zooms;
}

} // namespace velotrine
