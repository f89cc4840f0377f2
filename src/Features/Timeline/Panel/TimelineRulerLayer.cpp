#include "Features/Timeline/Panel/TimelineRulerLayer.h"

#include "App/DesignSystem/VelotrineChromeContext.h"
#include "Core/Models/VelotrineProject.h"
#include "Core/UI/VelotrineTheme.h"
#include "Features/Timeline/Panel/TimelinePaintContext.h"
#include "Features/Timeline/Panel/TimelinePanelModel.h"
#include "Features/Timeline/Panel/TimelineRulerTicks.h"
#include "Features/Timeline/Panel/TimelineScrubGesture.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace velotrine {

namespace {

constexpr double kRulerLabel = TimelinePanelMetrics::kLabelWidth;
constexpr double kRulerRow = TimelinePaintContext::kRulerHeight;
constexpr double kRulerCanvasHeight = 20;

} // namespace

TimelineRulerLayer::TimelineRulerLayer(TimelinePanelModel& model)
    : m_model(model)
{
}

void TimelineRulerLayer::hitTest(
    const TimelinePointer& pointer, const TimelinePaintContext& context, TimelineHitList& hits)
{
    const QRectF ruler(kRulerLabel, 0, context.viewport.width() - kRulerLabel, kRulerRow);
    if (!m_model.project() || !ruler.contains(pointer.pane))
        return;
    // The playhead handle lies over the ruler; both scrub from the press.
    const double playheadX = context.paneXForTime(m_model.bindings().playhead().seconds);
    const QRectF handle(playheadX - 10, 0, 20, kRulerRow);
    if (handle.contains(pointer.pane)) {
        TimelineHit grip;
        grip.paneRect = handle;
        grip.cursor = Qt::SizeHorCursor;
        grip.toolTip = QStringLiteral("Drag to scrub playhead");
        grip.gesture = std::make_shared<TimelineScrubGesture>(m_model);
        hits.append(std::move(grip));
    }
    TimelineHit hit;
    hit.paneRect = ruler;
    hit.cursor = Qt::SizeHorCursor;
    hit.gesture = std::make_shared<TimelineScrubGesture>(m_model);
    hits.append(std::move(hit));
}

void TimelineRulerLayer::paint(QPainter& painter, const TimelinePaintContext& context)
{
    if (context.exposed.top() >= kRulerRow)
        return;
    const VelotrinePalette& palette = *context.palette;
    const double width = context.viewport.width();
    painter.fillRect(QRectF(0, 0, width, kRulerRow), withOpacity(palette.surface, 0.96));
    painter.fillRect(QRectF(0, 0, kRulerLabel, kRulerRow), palette.elevated);
    painter.fillRect(QRectF(kRulerLabel - 1, 0, 1, kRulerRow), palette.hairline);

    const VelotrineProject* project = m_model.project();
    if (!project)
        return;
    painter.save();
    painter.setClipRect(QRectF(kRulerLabel, 0, width - kRulerLabel, kRulerRow));
    const double contentWidth = context.layout ? context.layout->contentWidth : width;
    painter.fillRect(
        QRectF(context.paneXForLaneX(0), 0, contentWidth, kRulerCanvasHeight), withOpacity(palette.primaryLabel, 0.03));
    // Only the ticks in the exposed part: times from its left edge to its right, a label wide.
    const double pps = std::max(context.pixelsPerSecond, TimelinePanelMetrics::kMinPixelsPerSecond);
    const double from = (context.laneXForPaneX(std::max(kRulerLabel, context.exposed.left())) - 12 - 60) / pps;
    const double to = (context.laneXForPaneX(std::min(width, context.exposed.right())) - 12) / pps;
    const QColor strong = withOpacity(palette.secondaryLabel, palette.secondaryLabel.alphaF() * 0.7);
    const QColor weak = withOpacity(palette.secondaryLabel, palette.secondaryLabel.alphaF() * 0.4);
    static const QFont kLabelFont = VelotrineTheme::systemFont(9, QFont::Medium, true);
    painter.setFont(kLabelFont);
    painter.setPen(palette.secondaryLabel);
    for (const TimelineRulerTicks::Tick& tick :
        TimelineRulerTicks::rulerTicks(context.pixelsPerSecond, m_model.duration(), m_model.duration(), from, to)) {
        const double x = std::round(context.paneXForLaneX(12 + tick.time * context.pixelsPerSecond)) + 0.5;
        const double length = tick.kind == TimelineRulerTicks::Kind::label ? 11
            : tick.kind == TimelineRulerTicks::Kind::mid                   ? 7
                                                                           : 4;
        painter.fillRect(QRectF(x - 0.5, kRulerCanvasHeight - length, 1, length),
            tick.kind == TimelineRulerTicks::Kind::label ? strong : weak);
        if (tick.kind == TimelineRulerTicks::Kind::label)
            painter.drawStaticText(QPointF(x + 3, 1), labelText(tick.label));
    }
    // Bookmarks: a flag at each, a band over each stretch.
    const QSet<QUuid>& chosen = m_model.bindings().selectedMarkerIDs();
    for (const TimelineMarker& marker : project->timeline.markers) {
        QColor color(marker.colorHex);
        if (!color.isValid())
            color = palette.brandAccent;
        const double x = context.paneXForTime(marker.time.seconds);
        if (marker.endTime) {
            const double end = context.paneXForTime(marker.endTime->seconds);
            painter.fillRect(QRectF(x, kRulerRow - 5, end - x, 4), withOpacity(color, 0.55));
        }
        // Below the time labels, pointing down at the lanes.
        QPainterPath flag;
        flag.moveTo(x - 4, 12);
        flag.lineTo(x + 4, 12);
        flag.lineTo(x + 4, 17);
        flag.lineTo(x, 21);
        flag.lineTo(x - 4, 17);
        flag.closeSubpath();
        painter.fillPath(flag, color);
        if (chosen.contains(marker.id))
            painter.strokePath(flag, QPen(Qt::white, 1.2));
    }
    painter.restore();
}

const QStaticText& TimelineRulerLayer::labelText(const QString& text)
{
    auto it = m_labels.constFind(text);
    if (it == m_labels.cend()) {
        if (m_labels.size() > 1024)
            m_labels.clear();
        QStaticText laidOut(text);
        laidOut.setTextFormat(Qt::PlainText);
        it = m_labels.insert(text, laidOut);
    }
    return *it;
}

} // namespace velotrine
