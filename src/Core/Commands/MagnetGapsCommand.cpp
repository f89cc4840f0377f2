#include "Core/Commands/MagnetGapsCommand.h"

#include "Core/Models/VelotrineProject.h"
#include "Core/Timeline/TimelineMagnet.h"
#include "Core/Utilities/VelotrineError.h"

#include <algorithm>
#include <utility>

namespace velotrine {

MagnetGapsCommand::MagnetGapsCommand(QSet<QUuid> clipIDs, std::set<TrackKind> followMainTracks)
    : m_clipIDs(std::move(clipIDs))
    , m_followMainTracks(std::move(followMainTracks))
{
}

QString MagnetGapsCommand::name() const
{
    return m_clipIDs.isEmpty() ? QStringLiteral("MagnetGaps") : QStringLiteral("MagnetSelectionGaps");
}

void MagnetGapsCommand::validate(const VelotrineProject& project) const
{
    const QList<TimelineClip>& clips = project.timeline.clips;
    if (m_clipIDs.isEmpty()) {
        if (clips.isEmpty())
            throw VelotrineError::commandValidation(QStringLiteral("No clips to magnet"));
        return;
    }
    const bool anySelected = std::any_of(
        clips.begin(), clips.end(), [this](const TimelineClip& clip) { return m_clipIDs.contains(clip.id); });
    if (!anySelected)
        throw VelotrineError::commandValidation(QStringLiteral("Select clips to remove gaps"));
}

void MagnetGapsCommand::execute(VelotrineProject& project)
{
    m_previous.capture(project);
    if (m_clipIDs.isEmpty())
        TimelineCompositionBuilder::magnetize(project, m_followMainTracks);
    else
        TimelineCompositionBuilder::magnetizeSelection(project, m_clipIDs, m_followMainTracks);
}

void MagnetGapsCommand::undo(VelotrineProject& project) { m_previous.restore(project); }

} // namespace velotrine
