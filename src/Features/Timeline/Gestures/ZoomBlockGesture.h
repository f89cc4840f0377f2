#pragma once

#include "Core/Models/ZoomBlock.h"
#include "Features/Timeline/Blocks/ZoomBlockLayout.h"
#include "Features/Timeline/Gestures/ClipGestureHost.h"

#include <memory>

namespace velotrine {

// The drags of one zoom block, over the panel's one zoom drag buffer. Nothing changes on the
// press. Past 6 points of travel an edge drag moves that edge, and a body drag moves the block
// (snapping alone) or the whole zoom selection by one offset, writing only live previews; the
// release reports the changed blocks once through onModifyZooms, only their ranges changed. A
// release within the click slop selects the block instead. Alt held before a move engages
// draws a marquee from the zoom lane (Ctrl: additive); a running move ignores Alt. A locked
// zoom lane moves nothing. A lost release drops the previews and reports nothing. Main thread.
class ZoomBlockGesture : public TimelineGesture {
public:
    // `edge` none: the body.
    ZoomBlockGesture(std::shared_ptr<const ClipGestureHost> host, ZoomBlock zoom, std::optional<Edge> edge);

    double minimumDistance() const override { return 0; }
    void change(const TimelinePointer& pointer) override;
    void end(const TimelinePointer& pointer) override;
    void cancel() override;

    // Writes the live range of a dragged block when it differs from the one shown.
    static void setZoomPreview(TimelinePanelModel& model, const QUuid& id, const ZoomGeometry& geometry);

private:
    void changeEdge(const TimelinePointer& pointer);
    void changeBody(const TimelinePointer& pointer);
    void updateMarquee(const TimelinePointer& pointer);
    void beginMove();
    void updateMove(const TimelinePointer& pointer);
    void endEdge(const TimelinePointer& pointer);
    void endBody(const TimelinePointer& pointer);
    // Drops the previews of the buffer's blocks, the buffer and the drag session.
    void finishDrag();
    bool laneLocked() const;

    std::shared_ptr<const ClipGestureHost> m_host;
    ZoomBlock m_zoom;
    std::optional<Edge> m_edge;
    bool m_pressed = false;
    double m_pressLaneX = 0;
    // The picture span, found once per drag.
    ZoomBlockLayout::PictureSpan m_span;
};

} // namespace velotrine
