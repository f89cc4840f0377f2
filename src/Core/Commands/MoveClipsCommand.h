#pragma once

#include "Core/Models/MediaTime.h"
#include "Core/Models/TrackKind.h"

#include <QUuid>

#include <cstdint>
#include <optional>

namespace velotrine {

// Gives clips new starts and, optionally, new tracks and layers. For now only the record of
// one planned move, which main linkage reads and extends.
class MoveClipsCommand {
public:
    struct Item {
        QUuid id;
        MediaTime newStart;
        std::optional<TrackKind> newTrack; // absent keeps the track
        std::optional<std::int64_t> newLayerIndex; // absent keeps the layer; below 0 counts as 0

        bool operator==(const Item&) const = default;
    };
};

} // namespace velotrine
