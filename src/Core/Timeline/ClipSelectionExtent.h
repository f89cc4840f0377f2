#pragma once

#include "Core/Models/TimelineClip.h"

#include <QList>
#include <QSet>
#include <QUuid>

#include <optional>
#include <utility>

namespace velotrine {

// From the earliest start to the latest end of the clips named in `ids`; none when none of
// them is among `clips`. Pure.
std::optional<std::pair<double, double>> clipSelectionExtent(const QList<TimelineClip>& clips, const QSet<QUuid>& ids);

} // namespace velotrine
