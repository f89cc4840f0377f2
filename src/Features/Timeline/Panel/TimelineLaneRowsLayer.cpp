#include "Features/Timeline/Panel/TimelineLaneRowsLayer.h"

#include "Core/Models/VelotrineProject.h"
#include "Features/Timeline/Panel/TimelinePaintContext.h"
#include "Features/Timeline/Panel/TimelinePanelModel.h"

#include <QPainter>

#include <algorithm>

namespace velotrine {

namespace {

// A plain click on empty lane space drops the selection; Shift keeps it.
class BlankAreaClearGesture : public TimelineGesture {
public:
    explicit BlankAreaClearGesture(TimelinePanelModel& model)
        : m_model(model)
    {
    }
    double minimumDistance() const override { return TimelinePanelMetrics::kDragEngage; }
    void change(const TimelinePointer&) override { }
    void click(const TimelinePointer& pointer) override
    {
        // A click that ends an internal drag's press is no request to clear.
        const TimelinePanelState& state = m_model.state();
        if (state.dragSession || state.clipMoveBuffer.isActive || state.zoomDragBuffer.edgeID
            || state.zoomDragBuffer.isMoveActive)
            return;
        if (!(pointer.modifiers & Qt::ShiftModifier))
            m_model.clearSelection();
    }

private:
    TimelinePanelModel& m_model;
};

} // namespace

TimelineLaneRowsLayer::TimelineLaneRowsLayer(TimelinePanelModel& model)
    : m_model(model)
    , m_blankGesture(std::make_shared<BlankAreaClearGesture>(model))
{
}

void TimelineLaneRowsLayer::addRowDelegate(std::shared_ptr<TimelineLaneRowDelegate> delegate)
{
    if (delegate)
        m_delegates.append(std::move(delegate));
}

TimelineLaneRowDelegate* TimelineLaneRowsLayer::delegateFor(const TimelineLane& lane) const
{
    for (auto it = m_delegates.crbegin(); it != m_delegates.crend(); ++it)
        if ((*it)->handles(lane))
            return it->get();
    return nullptr;
}

void TimelineLaneRowsLayer::setBlankAreaGesture(std::shared_ptr<TimelineGesture> gesture)
{
    m_blankGesture = std::move(gesture);
}

TimelineRowContext TimelineLaneRowsLayer::rowContext(int index, const TimelinePaintContext& context) const
{
    const TimelineLaneLayout::Row& row = context.layout->rows[index];
    const VelotrineProject* project = m_model.project();
    TimelineRowContext out;
    out.lane = row.lane;
    out.index = index;
    out.rect = QRectF(0, 0, context.layout->contentWidth, row.height);
    out.isDropTarget = m_model.state().dropTargetLane == row.lane;
    out.isHidden = project && project->timeline.isLaneHidden(row.lane);
    out.isLocked = project && project->timeline.lockedLanes.contains(row.lane.id());
    out.window = context.window;
    out.timeOrigin = context.timeOrigin;
    out.pixelsPerSecond = context.pixelsPerSecond;
    out.paint = &context;
    out.clipIndex = context.clipIndex;
    return out;
}

void TimelineLaneRowsLayer::paint(QPainter& painter, const TimelinePaintContext& context)
{
    if (!context.layout)
        return;
    const QRectF lanes = context.lanesRegion().intersected(context.exposed);
    if (lanes.isEmpty())
        return;
    for (const std::shared_ptr<TimelineLaneRowDelegate>& delegate : m_delegates)
        delegate->beginPaint(context);
    const TimelineLaneLayout& layout = *context.layout;
    const double topY = context.laneYForPaneY(lanes.top());
    const double bottomY = context.laneYForPaneY(lanes.bottom());
    for (int i = layout.firstRowEndingBelow(topY); i < int(layout.rows.size()); ++i) {
        const TimelineLaneLayout::Row& row = layout.rows[i];
        if (row.top >= bottomY)
            break;
        TimelineLaneRowDelegate* delegate = delegateFor(row.lane);
        if (!delegate)
            continue;
        const QRectF paneRow = context.paneRowRect(row);
        const QRectF visible = paneRow.intersected(lanes);
        if (visible.isEmpty())
            continue;
        const TimelineRowContext rowContext = this->rowContext(i, context);
        painter.save();
        painter.setClipRect(visible);
        painter.translate(paneRow.topLeft());
        if (rowContext.isHidden)
            painter.setOpacity(kHiddenRowOpacity);
        delegate->paintRow(painter, rowContext);
        painter.setOpacity(1);
        delegate->paintRowOverlay(painter, rowContext);
        painter.restore();
    }
}

void TimelineLaneRowsLayer::hitTest(
    const TimelinePointer& pointer, const TimelinePaintContext& context, TimelineHitList& hits)
{
    const QRectF lanes = context.lanesRegion();
    if (!context.layout || !lanes.contains(pointer.pane))
        return;
    const QPointF lane = context.laneForPane(pointer.pane);
    if (const std::optional<int> index = context.layout->rowAt(lane.y())) {
        const TimelineLaneLayout::Row& row = context.layout->rows[*index];
        if (TimelineLaneRowDelegate* delegate = delegateFor(row.lane))
            delegate->hitTestRow(QPointF(lane.x(), lane.y() - row.top), pointer, rowContext(*index, context), hits);
    }
    TimelineHit blank;
    blank.paneRect = lanes;
    blank.gesture = m_blankGesture;
    hits.append(std::move(blank));
}

void TimelineLaneRowsLayer::hover(const TimelinePointer* pointer, const TimelinePaintContext& context)
{
    std::optional<int> index;
    QPointF lane;
    if (pointer && context.layout && context.lanesRegion().contains(pointer->pane)) {
        lane = context.laneForPane(pointer->pane);
        index = context.layout->rowAt(lane.y());
    }
    const std::optional<TimelineLane> now
        = index ? std::optional<TimelineLane>(context.layout->rows[*index].lane) : std::nullopt;
    if (m_hoveredLane && m_hoveredLane != now && context.layout) {
        for (int i = 0; i < int(context.layout->rows.size()); ++i)
            if (context.layout->rows[i].lane == *m_hoveredLane) {
                if (TimelineLaneRowDelegate* delegate = delegateFor(*m_hoveredLane))
                    delegate->hoverRow(std::nullopt, rowContext(i, context));
                break;
            }
    }
    m_hoveredLane = now;
    if (index) {
        const TimelineLaneLayout::Row& row = context.layout->rows[*index];
        if (TimelineLaneRowDelegate* delegate = delegateFor(row.lane))
            delegate->hoverRow(QPointF(lane.x(), lane.y() - row.top), rowContext(*index, context));
    }
}

} // namespace velotrine
