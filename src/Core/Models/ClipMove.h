#pragma once

#include "Core/Models/MediaTime.h"
#include "Core/Models/TrackKind.h"

#include <QUuid>

#include <cstdint>
#include <optional>

namespace velotrine {

// One clip's new place in a move: the item of a clip drag or nudge, and of the main-linkage
// expansion that adds the companions of a moved main clip.
struct ClipMove {
    QUuid id;
    MediaTime newStart;
    std::optional<TrackKind> newTrack; // absent keeps the track
    std::optional<std::int64_t> newLayerIndex; // absent keeps the layer; below 0 counts as 0

    bool operator==(const ClipMove&) const = default;
};

} // namespace velotrine
