#pragma once

#include "Features/Timeline/Panel/TimelineRulerLayer.h"

namespace velotrine {

class TimelinePanelModel;

// The bookmarks on the ruler: an upward triangle per bookmark with its apex on the bookmark's
// time (crowded ones fanned out to the right), a thin band under each range. A glyph is
// clicked to select it, dragged to move it, and has the bookmark menu.
class TimelineMarkerOverlay : public TimelineRulerOverlay {
public:
    explicit TimelineMarkerOverlay(TimelinePanelModel& model);

    void paint(QPainter& painter, const TimelinePaintContext& context) override;
    void hitTest(const TimelinePointer& pointer, const TimelinePaintContext& context, TimelineHitList& hits) override;

    // A glyph's rectangle in pane coordinates, its apex at pane x `x`.
    static QRectF glyphRect(double x) { return QRectF(x - 5, 1, 10, 10); }

private:
    TimelinePanelModel& m_model;
};

} // namespace velotrine
