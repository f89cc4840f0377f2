#include "Core/Commands/RippleDeleteBeforePlayheadCommand.h"

namespace velotrine {

RippleDeleteBeforePlayheadCommand::RippleDeleteBeforePlayheadCommand(MediaTime at, QSet<QUuid> clipIDs, bool ripple,
    std::optional<QString> packageURL, std::set<TrackKind> followMainTracks)
    : m_ripple(PlayheadRipple::Side::before, at.seconds, std::move(clipIDs), ripple, std::move(packageURL),
        std::move(followMainTracks))
{
}

} // namespace velotrine
