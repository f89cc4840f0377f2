#include "Features/Timeline/Panel/TimelineRulerLayer.h"

#include "App/DesignSystem/VelotrineChromeContext.h"
#include "Core/Models/VelotrineProject.h"
#include "Core/UI/VelotrineTheme.h"
#include "Features/Editor/Playback/PlayheadClock.h"
#include "Features/Editor/Playback/PlayheadScrubOverlay.h"
#include "Features/Timeline/Panel/TimelinePaintContext.h"
#include "Features/Timeline/Panel/TimelinePanelModel.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace velotrine {

namespace {

constexpr double kRulerLabel = TimelinePanelMetrics::kLabelWidth;
constexpr double kRulerGutter = TimelinePanelMetrics::kTrackGutter;
constexpr double kRulerRow = TimelinePaintContext::kRulerHeight;

// "m:ss", with tenths when the ruler's step is below a second.
QString rulerText(double seconds, bool tenths)
{
    const double clamped = std::max(seconds, 0.0);
    const int whole = int(std::floor(clamped + 1e-6));
    QString text = QStringLiteral("%1:%2").arg(whole / 60).arg(whole % 60, 2, 10, QLatin1Char('0'));
    if (tenths)
        text += QStringLiteral(".%1").arg(int(std::round((clamped - whole) * 10)) % 10);
    return text;
}

// The step between labelled ticks: the first of the usual steps that leaves 72 points or more.
double rulerStep(double pixelsPerSecond)
{
    static constexpr double kSteps[] = { 0.1, 0.2, 0.5, 1, 2, 5, 10, 15, 30, 60, 120, 300, 600, 1200, 3600 };
    for (double step : kSteps)
        if (step * pixelsPerSecond >= 72)
            return step;
    return 3600;
}

// A press puts the playhead under the pointer; every move scrubs; the release commits.
class RulerScrubGesture : public TimelineGesture {
public:
    RulerScrubGesture(TimelinePanelModel& model, PlayheadScrubOverlay& playhead)
        : m_model(model)
        , m_playhead(playhead)
    {
    }
    void change(const TimelinePointer& pointer) override
    {
        const double x = std::max(pointer.pane.x(), kRulerLabel + kRulerGutter);
        if (!m_started) {
            m_started = true;
            const TimelinePanelCallbacks& k = m_model.callbacks();
            if (k.onEditSurfaceFocus)
                k.onEditSurfaceFocus();
            if (k.onBeginScrub)
                k.onBeginScrub();
            m_model.state().scrubOriginSeconds = m_model.bindings().playhead().seconds;
            m_model.playheadClock().setScrubbing(true);
        }
        m_model.playheadClock().setScrubPaneX(x);
        m_model.bindings().setPlayhead(MediaTime(timeAt(x)));
        m_playhead.renderFrame();
    }
    void end(const TimelinePointer& pointer) override
    {
        m_model.commitPlayheadJump(timeAt(std::max(pointer.pane.x(), kRulerLabel + kRulerGutter)), false);
    }
    void cancel() override
    {
        if (m_started)
            m_model.commitPlayheadJump(m_model.bindings().playhead().seconds, false);
    }

private:
    double timeAt(double x) const
    {
        const TimelineTimeScale scale = m_model.timeScale();
        return scale.timeAtPaneX(x, scale.pixelsPerSecond, scale.scrollX);
    }

    TimelinePanelModel& m_model;
    PlayheadScrubOverlay& m_playhead;
    bool m_started = false;
};

} // namespace

TimelineRulerLayer::TimelineRulerLayer(TimelinePanelModel& model, PlayheadScrubOverlay& playhead)
    : m_model(model)
    , m_playhead(playhead)
{
}

void TimelineRulerLayer::hitTest(
    const TimelinePointer& pointer, const TimelinePaintContext& context, TimelineHitList& hits)
{
    const QRectF ruler(kRulerLabel, 0, context.viewport.width() - kRulerLabel, kRulerRow);
    if (!m_model.project() || !ruler.contains(pointer.pane))
        return;
    TimelineHit hit;
    hit.paneRect = ruler;
    hit.gesture = std::make_shared<RulerScrubGesture>(m_model, m_playhead);
    hits.append(std::move(hit));
}

void TimelineRulerLayer::paint(QPainter& painter, const TimelinePaintContext& context)
{
    if (context.exposed.top() >= kRulerRow)
        return;
    const VelotrinePalette& palette = *context.palette;
    const double width = context.viewport.width();
    painter.fillRect(QRectF(0, 0, width, kRulerRow), palette.surface);
    painter.fillRect(QRectF(0, kRulerRow - 1, width, 1), palette.hairline);
    painter.fillRect(QRectF(0, 0, kRulerLabel, kRulerRow), palette.elevated);
    painter.fillRect(QRectF(kRulerLabel - 1, 0, 1, kRulerRow), palette.hairline);

    const VelotrineProject* project = m_model.project();
    if (!project)
        return;
    painter.save();
    painter.setClipRect(QRectF(kRulerLabel, 0, width - kRulerLabel, kRulerRow));
    const TimelineTimeScale scale = m_model.timeScale();
    auto timeAt = [&](double x) { return scale.timeAtPaneX(x, scale.pixelsPerSecond, context.scrollX); };
    const double step = rulerStep(scale.pixelsPerSecond);
    const double minor = step / 5;
    const double first = std::max(scale.timeOrigin, timeAt(std::max(kRulerLabel, context.exposed.left())) - step);
    const double last = std::min(scale.end(), timeAt(std::min(width, context.exposed.right())) + step);
    painter.setFont(VelotrineTheme::systemFont(10, QFont::Normal, true));
    for (double t = std::floor((first - scale.timeOrigin) / minor) * minor; t + scale.timeOrigin <= last + 1e-9;
         t += minor) {
        const double seconds = t + scale.timeOrigin;
        const double x = std::round(context.paneXForTime(seconds)) + 0.5;
        const bool major = std::abs(std::remainder(t, step)) < minor / 2;
        painter.fillRect(QRectF(x, kRulerRow - (major ? 8 : 4), 1, major ? 7 : 3),
            major ? palette.secondaryLabel : palette.tertiaryLabel);
        if (major) {
            painter.setPen(palette.secondaryLabel);
            painter.drawText(QRectF(x + 4, 0, 80, 13), Qt::AlignLeft | Qt::AlignVCenter, rulerText(seconds, step < 1));
        }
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

} // namespace velotrine
