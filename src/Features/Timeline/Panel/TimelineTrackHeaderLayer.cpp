#include "Features/Timeline/Panel/TimelineTrackHeaderLayer.h"

#include "App/DesignSystem/LucideIcon.h"
#include "App/DesignSystem/VelotrineChromeContext.h"
#include "Core/Models/VelotrineProject.h"
#include "Core/UI/VelotrineTheme.h"
#include "Features/Timeline/Panel/TimelineClipLook.h"
#include "Features/Timeline/Panel/TimelinePaintContext.h"
#include "Features/Timeline/Panel/TimelinePanelModel.h"

#include <QPainter>

namespace velotrine {

namespace {

constexpr double kHeaderLabel = TimelinePanelMetrics::kLabelWidth;
constexpr double kHeaderRuler = TimelinePaintContext::kRulerHeight;

QString headerLaneTitle(const TimelineLane& lane)
{
    const QString name = displayName(lane.track);
    return lane.layerIndex > 0 ? name + QStringLiteral(" ") + QString::number(lane.layerIndex + 1) : name;
}

} // namespace

TimelineTrackHeaderLayer::TimelineTrackHeaderLayer(TimelinePanelModel& model)
    : m_model(model)
{
}

void TimelineTrackHeaderLayer::hitTest(
    const TimelinePointer& pointer, const TimelinePaintContext& context, TimelineHitList& hits)
{
    if (pointer.pane.x() >= kHeaderLabel || pointer.pane.y() < kHeaderRuler || !context.layout)
        return;
    const std::optional<int> index = context.layout->rowAt(context.headerYForPaneY(pointer.pane.y()));
    if (!index)
        return;
    const TimelineLaneLayout::Row& row = context.layout->rows[*index];
    TimelineHit hit;
    hit.paneRect = QRectF(0, context.paneYForHeaderY(row.top), kHeaderLabel, row.height);
    hits.append(std::move(hit));
}

void TimelineTrackHeaderLayer::paint(QPainter& painter, const TimelinePaintContext& context)
{
    if (context.exposed.left() >= kHeaderLabel || !context.layout)
        return;
    const VelotrinePalette& palette = *context.palette;
    const VelotrineProject* project = m_model.project();
    const double height = context.viewport.height();
    painter.fillRect(QRectF(0, 0, kHeaderLabel, height), palette.elevated);
    painter.fillRect(QRectF(kHeaderLabel - 1, 0, 1, height), palette.hairline);
    painter.save();
    painter.setClipRect(QRectF(0, kHeaderRuler, kHeaderLabel - 1, height - kHeaderRuler));
    const TimelineLaneLayout& layout = *context.layout;
    for (int i = layout.firstRowEndingBelow(context.headerYForPaneY(kHeaderRuler)); i < int(layout.rows.size()); ++i) {
        const TimelineLaneLayout::Row& row = layout.rows[i];
        const QRectF rect(0, context.paneYForHeaderY(row.top), kHeaderLabel - 1, row.height);
        if (rect.top() > height)
            break;
        const bool hidden = project && project->timeline.isLaneHidden(row.lane);
        const bool locked = project && project->timeline.lockedLanes.contains(row.lane.id());
        painter.setPen(Qt::NoPen);
        painter.setBrush(TimelineClipLook::trackColor(row.lane.track));
        painter.drawRoundedRect(QRectF(12, rect.center().y() - 4, 8, 8), 2, 2);
        painter.setFont(VelotrineTheme::systemFont(row.height < 28 ? 11 : 12, QFont::Medium));
        painter.setPen(hidden ? palette.secondaryLabel : palette.primaryLabel);
        double right = rect.right() - 10;
        for (auto [on, icon] :
            { std::pair { locked, Lucide::Icon::lock }, std::pair { hidden, Lucide::Icon::eyeOff } }) {
            if (!on)
                continue;
            LucideIcon::paint(
                painter, icon, QRectF(right - 12, rect.center().y() - 6, 12, 12), 2, palette.secondaryLabel);
            right -= 18;
        }
        const QRectF textRect(28, rect.top(), right - 28, rect.height());
        painter.drawText(textRect, Qt::AlignLeft | Qt::AlignVCenter,
            painter.fontMetrics().elidedText(headerLaneTitle(row.lane), Qt::ElideRight, int(textRect.width())));
    }
    painter.restore();
}

} // namespace velotrine
