#pragma once

#include "Core/Models/MediaTime.h"

#include <QUuid>

namespace velotrine {

struct VelotrineProject;

// The trim of one clip that both trim commands apply: a new start and duration, the source
// kept aligned with the timeline, an optional ripple of the later clips of the lane (and of
// the capture tracks and zoom blocks after the main screen clip), then the lane's overlaps
// settled. Returns false, changing nothing, when no clip has the id.
bool trimClip(const QUuid& clipID, MediaTime newStart, MediaTime newDuration, bool ripple, VelotrineProject& project);

} // namespace velotrine
