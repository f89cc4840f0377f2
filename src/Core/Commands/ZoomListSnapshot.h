#pragma once

#include "Core/Models/ZoomBlock.h"

#include <QList>

#include <optional>

namespace velotrine {

struct VelotrineProject;

// The zoom list as a zoom command found it. The application state lays overlapping blocks
// apart after every zoom command, which can move neighbours the command never touched, so the
// undo of a zoom edit puts the whole list back rather than the edited blocks only.
class ZoomListSnapshot {
public:
    void capture(const VelotrineProject& project);
    // The captured list with the block of the same id as it was before a live drag.
    void putBack(const ZoomBlock& earlier);
    // "Nothing to undo" before any capture.
    void restore(VelotrineProject& project) const;

private:
    std::optional<QList<ZoomBlock>> m_zooms;
};

} // namespace velotrine
