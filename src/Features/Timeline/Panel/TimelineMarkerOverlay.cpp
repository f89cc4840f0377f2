#include "Features/Timeline/Panel/TimelineMarkerOverlay.h"

#include "App/DesignSystem/VelotrineChromeContext.h"
#include "Features/Timeline/Panel/TimelineMarkerDragGesture.h"
#include "Features/Timeline/Panel/TimelineMarkerMenu.h"
#include "Features/Timeline/Panel/TimelineMarkerNavigation.h"
#include "Features/Timeline/Panel/TimelinePaintContext.h"
#include "Features/Timeline/Panel/TimelinePanelModel.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>

namespace velotrine {

TimelineMarkerOverlay::TimelineMarkerOverlay(TimelinePanelModel& model)
    : m_model(model)
{
}

void TimelineMarkerOverlay::paint(QPainter& painter, const TimelinePaintContext& context)
{
    const QList<TimelineMarker> markers = TimelineMarkerNavigation::rulerMarkers(m_model);
    if (markers.isEmpty())
        return;
    const QHash<QUuid, double> shifts = TimelinePanelModel::markerStackOffsets(markers, context.pixelsPerSecond);
    const QSet<QUuid>& chosen = m_model.session().selection().markerIDs();
    const VelotrinePalette& palette = *context.palette;
    const double left = context.exposed.left() - 6;
    const double right = context.exposed.right() + 6;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    for (const TimelineMarker& marker : markers) {
        const QColor color = TimelineMarkerNavigation::markerColor(marker, palette);
        const double base = context.paneXForTime(marker.time.seconds);
        if (TimelineMarkerNavigation::isRange(marker)) {
            const double end = context.paneXForTime(marker.endTime->seconds);
            const QRectF band(base, 18, std::max(end - base, 2.0), 2);
            if (band.right() >= left && band.left() <= right)
                painter.fillRect(band, withOpacity(color, color.alphaF() * 0.28));
        }
        const double x = base + shifts.value(marker.id, 0);
        if (x + 5 < left || x - 5 > right)
            continue;
        const QRectF frame = glyphRect(x);
        QPainterPath triangle;
        triangle.moveTo(frame.left() + 5, frame.top());
        triangle.lineTo(frame.left(), frame.top() + 9);
        triangle.lineTo(frame.left() + 10, frame.top() + 9);
        triangle.closeSubpath();
        painter.fillPath(triangle, withOpacity(color, color.alphaF() * (chosen.contains(marker.id) ? 1.0 : 0.9)));
    }
    painter.restore();
}

void TimelineMarkerOverlay::hitTest(
    const TimelinePointer& pointer, const TimelinePaintContext& context, TimelineHitList& hits)
{
    const QList<TimelineMarker> markers = TimelineMarkerNavigation::rulerMarkers(m_model);
    if (markers.isEmpty())
        return;
    const QHash<QUuid, double> shifts = TimelinePanelModel::markerStackOffsets(markers, context.pixelsPerSecond);
    TimelinePanelModel* model = &m_model;
    // The last painted lies on top.
    for (auto it = markers.crbegin(); it != markers.crend(); ++it) {
        const TimelineMarker& marker = *it;
        const QRectF frame = glyphRect(context.paneXForTime(marker.time.seconds) + shifts.value(marker.id, 0));
        if (!frame.contains(pointer.pane))
            continue;
        TimelineHit hit;
        hit.paneRect = frame;
        hit.toolTip = marker.label;
        hit.gesture = std::make_shared<TimelineMarkerDragGesture>(m_model, marker);
        hit.contextMenu = [model, marker](const TimelinePointer&, QPoint global) {
            TimelineMarkerMenu::show(*model, marker, global);
        };
        hits.append(std::move(hit));
    }
}

} // namespace velotrine
