#include "Features/Timeline/Panel/TimelineRulerLayer.h"

#include "App/DesignSystem/VelotrineChromeContext.h"
#include "Core/Models/VelotrineProject.h"
#include "Core/UI/VelotrineTheme.h"
#include "Features/Timeline/Panel/TimelinePaintContext.h"
#include "Features/Timeline/Panel/TimelinePanelModel.h"
#include "Features/Timeline/Panel/TimelinePlayAreaGestures.h"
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
    const double playheadX = context.paneXForTime(m_model.session().playhead());
    const QRectF handle(playheadX - 10, 0, 20, kRulerRow);
    if (handle.contains(pointer.pane)) {
        TimelineHit grip;
        grip.paneRect = handle;
        grip.cursor = Qt::SizeHorCursor;
        grip.toolTip = QStringLiteral("Drag to scrub playhead");
        grip.gesture = std::make_shared<TimelineScrubGesture>(m_model);
        hits.append(std::move(grip));
    }
    for (auto it = m_overlays.rbegin(); it != m_overlays.rend(); ++it)
        (*it)->hitTest(pointer, context, hits);
    if (const std::optional<QRectF> area = playAreaRect(context)) {
        const QString tip = QStringLiteral(
            "Drag to move the loop. Drag the edges to trim. Alt-click or right-click the dashed button to clear.");
        const QRectF leading(area->left(), area->top(), kHandleWidth, area->height());
        const QRectF trailing(area->right() - kHandleWidth, area->top(), kHandleWidth, area->height());
        for (auto [rect, kind] :
            { std::pair { leading, PlayAreaDragKind::leading }, std::pair { trailing, PlayAreaDragKind::trailing } }) {
            if (!rect.contains(pointer.pane))
                continue;
            TimelineHit edge;
            edge.paneRect = rect;
            edge.cursor = Qt::SizeHorCursor;
            edge.toolTip = tip;
            edge.gesture = std::make_shared<TimelinePlayAreaGestures::AreaGesture>(m_model, kind);
            hits.append(std::move(edge));
        }
        if (area->contains(pointer.pane)) {
            TimelineHit body;
            body.paneRect = *area;
            body.toolTip = tip;
            body.gesture = std::make_shared<TimelinePlayAreaGestures::AreaGesture>(m_model, PlayAreaDragKind::move);
            hits.append(std::move(body));
        }
    }
    TimelineHit hit;
    hit.paneRect = ruler;
    hit.cursor = Qt::SizeHorCursor;
    if (m_model.session().state().isSettingPlayArea)
        hit.gesture = std::make_shared<TimelinePlayAreaGestures::SetGesture>(m_model);
    else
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
    paintPlayArea(painter, context);
    for (const std::shared_ptr<TimelineRulerOverlay>& overlay : m_overlays)
        overlay->paint(painter, context);
    painter.restore();
}

void TimelineRulerLayer::addOverlay(std::shared_ptr<TimelineRulerOverlay> overlay)
{
    if (overlay)
        m_overlays.push_back(std::move(overlay));
}

std::optional<QRectF> TimelineRulerLayer::playAreaRect(const TimelinePaintContext& context) const
{
    const std::optional<std::pair<double, double>> range = m_model.resolvedPlayRange();
    if (!range)
        return std::nullopt;
    const double start = context.paneXForTime(range->first);
    const double width = std::max(context.paneXForTime(range->second) - start, kMinimumAreaWidth);
    return QRectF(start, 2, width, 18);
}

void TimelineRulerLayer::paintPlayArea(QPainter& painter, const TimelinePaintContext& context)
{
    const VelotrinePalette& palette = *context.palette;
    const std::optional<QRectF> area = playAreaRect(context);
    if (!area) {
        if (m_model.session().state().isSettingPlayArea) {
            static const QFont kHintFont = VelotrineTheme::systemFont(9, QFont::DemiBold);
            painter.setFont(kHintFont);
            painter.setPen(palette.primaryLabel);
            painter.drawText(QRectF(context.paneXForLaneX(0) + 8, 4, 400, 14), Qt::AlignLeft | Qt::AlignTop,
                QStringLiteral("Drag here to set the loop"));
        }
        return;
    }
    QPainterPath body;
    body.addRoundedRect(*area, 3, 3);
    painter.fillPath(body, withOpacity(palette.brandAccent, 0.38));
    QPainterPath border;
    border.addRoundedRect(area->adjusted(0.5, 0.5, -0.5, -0.5), 2.5, 2.5);
    painter.strokePath(border, QPen(palette.brandAccent, 1));
    for (double left : { area->left(), area->right() - kHandleWidth }) {
        QPainterPath bar;
        bar.addRoundedRect(QRectF(left + (kHandleWidth - 5) / 2, area->top() + 2, 5, 14), 1, 1);
        painter.fillPath(bar, withOpacity(Qt::white, 0.95));
    }
    if (area->width() > 48) {
        static const QFont kLoopFont = VelotrineTheme::systemFont(8, QFont::Bold);
        painter.setFont(kLoopFont);
        painter.setPen(Qt::white);
        painter.drawText(*area, Qt::AlignCenter, QStringLiteral("Loop"));
    }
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
