#include "Core/Commands/AddZoomCommand.h"

#include "Core/Commands/CommandSupport.h"
#include "Core/Commands/ZoomCommandSupport.h"
#include "Core/Models/VelotrineProject.h"
#include "Core/Timeline/ZoomLayout.h"

#include <algorithm>
#include <utility>

namespace velotrine {

namespace {
// How far past its start a squeezed new block may still be placed.
constexpr double kSecondSearchReach = 3.4;
} // namespace

AddZoomCommand::AddZoomCommand(ZoomBlock zoom)
    : m_zoom(std::move(zoom))
{
}

void AddZoomCommand::validate(const VelotrineProject&) const
{
    if (ZoomCommandSupport::isTooShort(m_zoom))
        CommandSupport::fail(QStringLiteral("Zoom too short"));
}

void AddZoomCommand::execute(VelotrineProject& project)
{
    QList<ZoomBlock>& zooms = project.timeline.zooms;
    const double s = m_zoom.range.start.seconds;
    const double e = m_zoom.range.end.seconds;
    const double end = std::max(project.timeline.duration().seconds, e);
    std::optional<MediaRange> range = ZoomLayout::fitNewRange(s, e - s, zooms, end);
    if (!range)
        range = ZoomLayout::fitNewRange(
            s, ZoomLayout::kMinimumBlockSeconds, zooms, std::max(end, s + kSecondSearchReach));
    if (!range)
        CommandSupport::fail(QStringLiteral("No free space for zoom \u2014 trim or move nearby zooms"));
    m_previous.capture(project);
    ZoomBlock added = m_zoom;
    added.range = *range;
    zooms.append(added);
    CommandSupport::sortZoomsByStart(zooms);
}

void AddZoomCommand::undo(VelotrineProject& project) { m_previous.restore(project); }

} // namespace velotrine
