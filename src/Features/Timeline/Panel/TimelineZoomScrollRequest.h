#pragma once

#include <QUuid>

namespace velotrine {

// Asks the lane pane to scroll so that document x `contentX` appears at pane x `viewX`. The
// document width at the new zoom level comes along so the pane can be sized before the lanes
// are laid out again. Requests of one gesture share their id.
struct TimelineZoomScrollRequest {
    QUuid id;
    double contentX = 0;
    double viewX = 0;
    double expectedDocumentWidth = 0;

    bool operator==(const TimelineZoomScrollRequest&) const = default;
};

} // namespace velotrine
