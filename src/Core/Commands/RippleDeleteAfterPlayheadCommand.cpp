#include "Core/Commands/RippleDeleteAfterPlayheadCommand.h"

namespace velotrine {

RippleDeleteAfterPlayheadCommand::RippleDeleteAfterPlayheadCommand(MediaTime at, QSet<QUuid> clipIDs, bool ripple,
    std::optional<QString> packageURL, std::set<TrackKind> followMainTracks)
    : m_ripple(PlayheadRipple::Side::after, at.seconds, std::move(clipIDs), ripple, std::move(packageURL),
        std::move(followMainTracks))
{
}

} // namespace velotrine
