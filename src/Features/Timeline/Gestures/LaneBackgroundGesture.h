#pragma once

#include "Core/Models/TrackKind.h"
#include "Features/Timeline/Gestures/ClipGestureHost.h"

#include <QPointF>

#include <memory>
#include <optional>

namespace velotrine {

// The press on empty lane space: the blank area behind the rows and every lane's background.
// A drag of 6 points or more draws a marquee that selects, live, the clips, zoom blocks and
// bookmarks it touches (Ctrl at its start adds to the selection). From a lane's background the
// band steps one lane per 48 points of vertical travel; from the blank area it follows the
// lane under the pointer. A release closer than 6 points to the press is a click: on the
// bookmark lane it asks for a bookmark, on the zoom lane for a zoom block at the click's time
// (away from the blocks, on an unlocked lane), elsewhere it clears the selection unless Shift
// is held. Main thread.
class LaneBackgroundGesture : public TimelineGesture {
public:
    explicit LaneBackgroundGesture(std::shared_ptr<const ClipGestureHost> host);

    double minimumDistance() const override { return 0; }
    void change(const TimelinePointer& pointer) override;
    void end(const TimelinePointer& pointer) override;
    // A lost marquee keeps what it selected and leaves no band.
    void cancel() override;

    // The current marquee applied to the clip, zoom and bookmark selections; nothing without a
    // marquee or a project. Also run by the Alt-drag marquee from a block.
    static void applyMarqueeSelection(TimelinePanelModel& model);
    // The marquee's clean-up: no band, and no marquee drag session.
    static void endMarquee(TimelinePanelModel& model);

    // How close to a zoom block a zoom-lane click counts as a click on it.
    static constexpr double kZoomClickMarginSeconds = 0.02;

private:
    void click(const TimelinePointer& pointer) override;

    struct Press {
        double laneX = 0;
        double laneY = 0;
        // Pressed on a lane's background rather than the blank area.
        std::optional<TimelineLane> lane;
    };
    std::shared_ptr<const ClipGestureHost> m_host;
    std::optional<Press> m_press;
    bool m_ownsMarquee = false;
};

} // namespace velotrine
