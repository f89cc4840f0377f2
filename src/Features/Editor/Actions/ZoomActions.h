#pragma once

#include "Core/Models/ZoomBlock.h"
#include "Core/Timeline/ZoomLayout.h"

#include <QList>

#include <optional>

namespace velotrine {

class EditorController;

// Manual zoom blocks added at a time (aimed at the recorded pointer unless a target is given),
// blocks moved in the zoom lane, and the keyboard's zoom of the canvas or the timeline. Main
// thread.
class ZoomActions {
public:
    explicit ZoomActions(EditorController& controller);

    // No time: at the playhead, which stays; a time moves the playhead there first.
    void addZoom(std::optional<double> at, std::optional<double> targetX, std::optional<double> targetY);
    void modifyZooms(const QList<ZoomBlock>& zooms);
    void zoomCanvasOrTimeline(bool zoomIn);

    // The first guess of a block's entry and exit for a strength, before they are fitted.
    static ZoomLayout::TransitionDurations transitionEstimate(double strength);

    static constexpr double kNewZoomSeconds = 3.4;
    static constexpr double kStrengthWithoutProject = 0.72;
    // How near the zoom time an existing manual block must start to stand for a refused add.
    static constexpr double kFoundNearSeconds = 0.35;
    static constexpr double kCanvasZoomIn = 1.25;
    static constexpr double kCanvasZoomOut = 0.8;
    static constexpr double kTimelineZoomIn = 1.5;

private:
    bool zoomLaneLocked() const;

    EditorController& m_controller;
};

} // namespace velotrine
