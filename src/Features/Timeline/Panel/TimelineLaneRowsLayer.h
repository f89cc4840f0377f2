#pragma once

#include "Features/Timeline/Panel/TimelineLaneRowDelegate.h"
#include "Features/Timeline/Panel/TimelineViewportLayer.h"

#include <QList>

#include <memory>
#include <optional>

namespace velotrine {

class TimelinePanelModel;
struct TimelineLaneLayout;

// The lowest layer of the lane viewport: the blank area behind the rows, then every row that
// meets the viewport through the delegate that handles its lane. It frames each row for its
// delegate (clip, translation, the hidden lane's opacity), so delegates draw in row
// coordinates only. A click on the blank area runs its gesture; by default a plain click
// clears the selection and Shift leaves it alone.
class TimelineLaneRowsLayer : public TimelineViewportLayer {
public:
    explicit TimelineLaneRowsLayer(TimelinePanelModel& model);

    static constexpr int kZ = 0;
    int z() const override { return kZ; }
    void paint(QPainter& painter, const TimelinePaintContext& context) override;
    void hitTest(const TimelinePointer& pointer, const TimelinePaintContext& context, TimelineHitList& hits) override;
    void hover(const TimelinePointer* pointer, const TimelinePaintContext& context) override;

    // The last delegate added that handles a lane draws it.
    void addRowDelegate(std::shared_ptr<TimelineLaneRowDelegate> delegate);
    TimelineLaneRowDelegate* delegateFor(const TimelineLane& lane) const;
    // What a press on the blank area (and on a lane's own background) does.
    void setBlankAreaGesture(std::shared_ptr<TimelineGesture> gesture);
    const std::shared_ptr<TimelineGesture>& blankAreaGesture() const { return m_blankGesture; }

    // The context of row `index` of the context's layout.
    TimelineRowContext rowContext(int index, const TimelinePaintContext& context) const;

    static constexpr double kHiddenRowOpacity = 0.35;

private:
    TimelinePanelModel& m_model;
    QList<std::shared_ptr<TimelineLaneRowDelegate>> m_delegates;
    std::shared_ptr<TimelineGesture> m_blankGesture;
    // The row the pointer was last over, to tell its delegate when it leaves.
    std::optional<TimelineLane> m_hoveredLane;
};

} // namespace velotrine
