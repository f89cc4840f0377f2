#include "Features/Timeline/Blocks/ZoomLaneRows.h"

#include "App/DesignSystem/VelotrineChromeContext.h"
#include "App/DesignSystem/VelotrineCursors.h"
#include "Core/Models/VelotrineProject.h"
#include "Core/UI/VelotrinePalette.h"
#include "Features/Timeline/Blocks/ClipLaneRows.h"
#include "Features/Timeline/Gestures/ZoomBlockGesture.h"
#include "Features/Timeline/Menus/ZoomContextMenu.h"
#include "Features/Timeline/Panel/TimelineLaneArea.h"
#include "Features/Timeline/Panel/TimelineLaneRowsLayer.h"
#include "Features/Timeline/Panel/TimelinePaintContext.h"
#include "Features/Timeline/Panel/TimelinePanelModel.h"

#include <QPainter>
#include <QPainterPath>

namespace velotrine {

namespace {

// The ghost is a button: a click adds a zoom block at its time; a drag from it is the lane
// background's (a marquee).
class ZoomGhostGesture : public TimelineGesture {
public:
    ZoomGhostGesture(TimelinePanelModel& model, std::shared_ptr<TimelineGesture> background, double seconds)
        : m_model(model)
        , m_background(std::move(background))
        , m_seconds(seconds)
    {
    }
    double minimumDistance() const override { return 0; }
    void change(const TimelinePointer& pointer) override
    {
        if (m_background)
            m_background->change(pointer);
    }
    void end(const TimelinePointer& pointer) override
    {
        if (pointerTravel(pointer) >= TimelinePanelMetrics::kDragEngage) {
            if (m_background)
                m_background->end(pointer);
            return;
        }
        if (m_background)
            m_background->cancel();
        emit m_model.events().zoomAddRequested(m_seconds);
    }
    void cancel() override
    {
        if (m_background)
            m_background->cancel();
    }

private:
    TimelinePanelModel& m_model;
    std::shared_ptr<TimelineGesture> m_background;
    double m_seconds = 0;
};

} // namespace

ZoomLaneRowDelegate::ZoomLaneRowDelegate(
    TimelinePanelModel& model, const TimelineLaneRowsLayer& rows, std::shared_ptr<const ClipGestureHost> host)
    : m_model(model)
    , m_rows(rows)
    , m_host(std::move(host))
{
}

std::shared_ptr<ZoomLaneRowDelegate> ZoomLaneRowDelegate::install(TimelineLaneArea& area, TimelinePanelModel& model)
{
    TimelineLaneArea* lanes = &area;
    auto host = std::make_shared<ClipGestureHost>(ClipGestureHost {
        model,
        [lanes] { return lanes->paintContext(lanes->viewport()->rect()); },
        [lanes](Qt::CursorShape shape) { velotrineCursor(lanes->viewport(), QCursor(shape)); },
    });
    auto delegate = std::make_shared<ZoomLaneRowDelegate>(model, area.rowsLayer(), std::move(host));
    area.addRowDelegate(delegate);
    return delegate;
}

bool ZoomLaneRowDelegate::handles(const TimelineLane& lane) const { return lane.track == TrackKind::zoomPan; }

ZoomBlockLayout::PictureSpan ZoomLaneRowDelegate::pictureSpan()
{
    ++m_spanLookups;
    return ZoomBlockLayout::pictureSpanOf(m_model.project());
}

std::optional<ZoomBlockLayout::Ghost> ZoomLaneRowDelegate::ghost(const TimelineRowContext& row) const
{
    const std::optional<double> x = m_model.state().zoomLaneHoverX;
    if (!x)
        return std::nullopt;
    return ZoomBlockLayout::hoverGhost(x, m_model.globalSeconds(*x), m_model.project(), row);
}

void ZoomLaneRowDelegate::paintRow(QPainter& painter, const TimelineRowContext& row)
{
    const VelotrinePalette& palette = VelotrineChromeContext::palette();
    {
        QPainterPath background;
        background.addRoundedRect(row.rect, 4, 4);
        painter.fillPath(background, withOpacity(palette.primaryLabel, palette.primaryLabel.alphaF() * 0.04));
    }
    const VelotrineProject* project = m_model.project();
    if (!project || project->timeline.zooms.isEmpty())
        ZoomLanePainter::paintHint(painter, row);
    if (const std::optional<ZoomBlockLayout::Ghost> hover = ghost(row))
        ZoomLanePainter::paintGhost(painter, *hover);
    if (project && !project->timeline.zooms.isEmpty()) {
        const QRectF visible = painter.clipBoundingRect();
        const double left = visible.isEmpty() ? row.rect.left() : visible.left();
        const double right = visible.isEmpty() ? row.rect.right() : visible.right();
        const QList<ZoomBlock>& zooms = project->timeline.zooms;
        const QList<ZoomBlockLayout::Block> blocks = ZoomBlockLayout::layoutVisible(
            zooms, row, m_model.state(), pictureSpan(), m_model.session().selection().zoomIDs(), left, right);
        qsizetype at = 0;
        for (const ZoomBlockLayout::Block& block : blocks) {
            // The blocks come in document order: find each one's stored block from the last.
            while (at < zooms.size() && zooms[at].id != block.id)
                ++at;
            if (at < zooms.size())
                m_painter.paintBlock(painter, block, ZoomBlockLayout::label(zooms[at]));
        }
    }
    ClipLaneRowDelegate::paintMarqueeBand(painter, row, m_model.state());
}

void ZoomLaneRowDelegate::hitTestRow(
    QPointF rowPoint, const TimelinePointer&, const TimelineRowContext& row, TimelineHitList& hits)
{
    if (!row.paint || !row.paint->layout || row.index < 0 || row.index >= int(row.paint->layout->rows.size()))
        return;
    const QPointF paneOrigin = row.paint->paneRowRect(row.paint->layout->rows[std::size_t(row.index)]).topLeft();
    TimelinePanelModel* model = &m_model;
    auto laneMenu = [model](const TimelinePointer&, QPoint global) { ZoomContextMenu::showEmptyLane(*model, global); };
    if (const VelotrineProject* project = m_model.project(); project && !project->timeline.zooms.isEmpty()) {
        const QList<ZoomBlock>& zooms = project->timeline.zooms;
        const QList<ZoomBlockLayout::Block> blocks = ZoomBlockLayout::layoutVisible(zooms, row, m_model.state(),
            pictureSpan(), m_model.session().selection().zoomIDs(), rowPoint.x() - 1, rowPoint.x() + 1);
        // Later blocks are drawn over earlier ones and take the pointer first.
        for (auto it = blocks.crbegin(); it != blocks.crend(); ++it) {
            const ZoomBlockLayout::Block& block = *it;
            if (!block.hitRect.contains(rowPoint))
                continue;
            const ZoomBlock* zoom = nullptr;
            for (const ZoomBlock& each : zooms)
                if (each.id == block.id) {
                    zoom = &each;
                    break;
                }
            if (!zoom)
                continue;
            std::optional<Edge> edge;
            QRectF part = block.hitRect;
            if (block.leadingHandle().contains(rowPoint)) {
                edge = Edge::leading;
                part = block.leadingHandle();
            } else if (block.trailingHandle().contains(rowPoint)) {
                edge = Edge::trailing;
                part = block.trailingHandle();
            }
            TimelineHit hit;
            hit.paneRect = part.translated(paneOrigin);
            hit.cursor = edge ? Qt::SizeHorCursor : Qt::OpenHandCursor;
            hit.toolTip = QString::fromUtf8(kBlockToolTip);
            hit.gesture = std::make_shared<ZoomBlockGesture>(m_host, *zoom, edge);
            hit.contextMenu = [model, copy = *zoom](const TimelinePointer&, QPoint global) {
                ZoomContextMenu::show(*model, copy, global);
            };
            hits.append(std::move(hit));
        }
    }
    if (const std::optional<ZoomBlockLayout::Ghost> hover = ghost(row); hover && hover->rect.contains(rowPoint)) {
        TimelineHit hit;
        hit.paneRect = hover->rect.translated(paneOrigin);
        hit.cursor = Qt::PointingHandCursor;
        hit.toolTip = QStringLiteral("Click to add zoom here");
        hit.gesture = std::make_shared<ZoomGhostGesture>(m_model, m_rows.blankAreaGesture(), hover->seconds);
        hit.contextMenu = laneMenu;
        hits.append(std::move(hit));
    }
    if (row.rect.contains(rowPoint)) {
        TimelineHit background;
        background.paneRect = row.rect.translated(paneOrigin);
        background.gesture = m_rows.blankAreaGesture();
        background.contextMenu = laneMenu;
        hits.append(std::move(background));
    }
}

void ZoomLaneRowDelegate::hoverRow(std::optional<QPointF> rowPoint, const TimelineRowContext& row)
{
    TimelinePanelState& state = m_model.state();
    const std::optional<double> x = rowPoint ? std::optional<double>(rowPoint->x()) : std::nullopt;
    const bool changed = state.zoomLaneHoverX != x;
    state.zoomLaneHoverX = x;
    emit m_model.events().zoomLaneHovered(x ? std::optional<double>(m_model.globalSeconds(*x)) : std::nullopt);
    if (changed)
        m_model.requestRepaint(row.lane);
}

} // namespace velotrine
